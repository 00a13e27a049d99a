/*
 * Handles the web context's downloads. For each download it can ask where to save through a native
 * save dialog, then it reports one DownloadOutcome to the caller's callback when WebKit signals
 * "finished". The outcome travels on the download object under kOutcomeKey: cancel and failure set
 * it, and its absence at "finished" means the file was saved. One DownloadSettings is shared by
 * every download of the context and remembers the folder last chosen.
 */
#include "platform/webkitgtk/webkit_downloads.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>

namespace lumeric::host::platform {
namespace {

// Lives as long as the web context's handler.
struct DownloadSettings {
  // When false, no decide-destination handler is connected, so the destination is left to WebKit's
  // default handling.
  bool ask_where = true;
  std::string dialog_title;
  std::function<void(const DownloadOutcome&)> on_finished;
  std::string last_folder;  // where the author saved last, for the next dialog
};

constexpr char kOutcomeKey[] = "lumeric-outcome";

GtkWindow* WindowOf(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (view == nullptr) return nullptr;
  // When the view is not inside a window, the top-level widget is not a window, and the dialog
  // then opens without a parent instead of being cast wrongly.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

// How the download ended, once "finished" comes (after "failed" when it failed).
void SetOutcome(WebKitDownload* download, DownloadOutcome outcome) {
  // GLib frees the outcome together with the download, and setting the key again frees the earlier
  // outcome.
  g_object_set_data_full(G_OBJECT(download), kOutcomeKey, new DownloadOutcome(std::move(outcome)),
                         [](gpointer data) { delete static_cast<DownloadOutcome*>(data); });
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested_name, gpointer data) {
  auto* settings = static_cast<DownloadSettings*>(data);
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(settings->dialog_title.c_str(), WindowOf(download),
                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // Folder order is the folder chosen last, then the user's Documents directory, then the home
  // directory: the first download opens in Documents, and later ones open where the user saved
  // before.
  const std::string folder = !settings->last_folder.empty() ? settings->last_folder
                             : documents != nullptr         ? documents
                                                            : g_get_home_dir();
  gtk_file_chooser_set_current_folder(files, folder.c_str());
  gtk_file_chooser_set_current_name(files, suggested_name);
  // The native dialog runs modally here, so this handler returns only after the user has answered.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* chosen = gtk_file_chooser_get_current_folder(files); chosen != nullptr) {
      settings->last_folder = chosen;
      g_free(chosen);
    }
    gchar* uri = gtk_file_chooser_get_uri(files);
    // The dialog has asked before replacing a file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    // The outcome is set before the cancel so that OnFailed finds it already marked and keeps
    // kCancelled.
    SetOutcome(download, {.status = DownloadOutcome::Status::kCancelled, .message = ""});
    webkit_download_cancel(download);
  }
  g_object_unref(chooser);
  // TRUE tells WebKit that this handler has dealt with the destination.
  return TRUE;
}

void OnFailed(WebKitDownload* download, GError* error, gpointer) {
  if (g_object_get_data(G_OBJECT(download), kOutcomeKey) != nullptr) return;  // cancelled
  // The GError's text becomes the message the caller sees.
  SetOutcome(download, {.status = DownloadOutcome::Status::kFailed, .message = error->message});
}

void OnFinished(WebKitDownload* download, gpointer data) {
  const auto* outcome =
      static_cast<const DownloadOutcome*>(g_object_get_data(G_OBJECT(download), kOutcomeKey));
  // No stored outcome means neither a cancel nor a failure was recorded, which counts as saved.
  static_cast<DownloadSettings*>(data)->on_finished(
      outcome != nullptr
          ? *outcome
          : DownloadOutcome{.status = DownloadOutcome::Status::kSaved, .message = ""});
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  if (static_cast<DownloadSettings*>(data)->ask_where) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(&OnDecideDestination), data);
  }
  g_signal_connect(download, "failed", G_CALLBACK(&OnFailed), data);
  g_signal_connect(download, "finished", G_CALLBACK(&OnFinished), data);
}

}  // namespace

// The settings belong to the signal connection and are deleted when it is disconnected; every
// download started from this context shares them, including last_folder.
void HandleDownloads(WebKitWebContext* context, bool ask_where, const std::string& dialog_title,
                     std::function<void(const DownloadOutcome&)> on_finished) {
  auto settings =
      std::make_unique<DownloadSettings>(DownloadSettings{.ask_where = ask_where,
                                                          .dialog_title = dialog_title,
                                                          .on_finished = std::move(on_finished),
                                                          .last_folder = ""});
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(&OnDownloadStarted), settings.release(),
      [](gpointer data, GClosure*) { delete static_cast<DownloadSettings*>(data); },
      GConnectFlags{});
}

}  // namespace lumeric::host::platform
