// The start-up baseline: the least a GTK 3 + WebKitGTK window needs to show a page from a custom
// scheme, with the same engine settings the host must make (data folders, cache model, software
// painting without a GPU). Prints "ready" on standard output once the page has painted, reported
// the way the host's test build reports its first screen, so that the difference between the two
// is the host's own share of its start-up.
// Usage (inside an X display): lumeric_bench_bare_window
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/webkitgtk/painting.h"

namespace {

constexpr char kScheme[] = "bench";

constexpr char kPage[] = R"HTML(<!doctype html>
<html lang="en">
<head><meta charset="UTF-8"><title>Baseline</title></head>
<body><div id="root"><h1>A static page</h1><p>Painted from a custom scheme.</p></div></body>
</html>)HTML";

// Reports two frames after the document has content, as the host's probe does.
constexpr char kReadyProbe[] = R"JS(document.addEventListener('DOMContentLoaded', () =>
  requestAnimationFrame(() => requestAnimationFrame(() =>
    window.webkit.messageHandlers.ready.postMessage(null)))))JS";

void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, std::strlen(kPage), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kPage)),
                                   "text/html");
  g_object_unref(stream);
}

void OnReady(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
}

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("cannot open the display\n", stderr);
    return 1;
  }
  const std::string data = std::string(g_get_user_data_dir()) + "/lumeric-bench-bare";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/lumeric-bench-bare";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, kScheme, &OnSchemeRequest, nullptr, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(&OnReady), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "ready");
  WebKitUserScript* probe =
      webkit_user_script_new(kReadyProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, probe);
  webkit_user_script_unref(probe);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  lumeric::host::platform::ChoosePainting(webkit_web_view_get_settings(view));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(&gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, (std::string(kScheme) + "://localhost/").c_str());
  gtk_main();
  g_object_unref(content);
  g_object_unref(context);
  return 0;
}
