#include "platform/webkitgtk/webkit_downloads.h"

#include <gtk/gtk.h>

#include <string>

namespace lumeric::host::platform {
namespace {

GtkWindow* WindowOf(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested_name, gpointer) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "Save File", WindowOf(download), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
    gtk_file_chooser_set_current_folder(files, folder);
  }
  gtk_file_chooser_set_current_name(files, suggested_name);
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    gchar* uri = gtk_file_chooser_get_uri(files);
    // The dialog has asked before replacing a file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(download);
  }
  g_object_unref(chooser);
  return TRUE;
}

void OnFailed(WebKitDownload* download, GError* error, gpointer) {
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    return;
  }
  GtkWidget* message =
      gtk_message_dialog_new(WindowOf(download), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                             GTK_BUTTONS_CLOSE, "The file could not be saved.");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s", error->message);
  gtk_dialog_run(GTK_DIALOG(message));
  gtk_widget_destroy(message);
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(&OnDecideDestination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(&OnFailed), nullptr);
}

}  // namespace

void AskWhereDownloadsGo(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&OnDownloadStarted), nullptr);
}

}  // namespace lumeric::host::platform
