/*
 * Sets up one WebKit web context with its own data and cache folders, a private URI scheme
 * answered by the embedder's scheme handler, spell checking, optional WebDriver automation and
 * download handling, then creates windows that share that context. CreateWebKitEngine must open
 * the display before the engine's constructor makes any GTK or WebKit call. Each scheme request is
 * wrapped in a reply object whose lifetime decides whether the page gets an answer or an error.
 * Tasks from any thread are boxed into one-shot GLib sources. A window count rises in CreateWindow
 * and falls through each window's on_gone callback, and reaching zero quits the GTK loop that Run
 * started.
 */
#include "platform/webkitgtk/webkit_engine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/webkitgtk/webkit_downloads.h"
#include "platform/webkitgtk/webkit_window.h"

namespace lumeric::host::platform {

namespace {

// A posted task as GLib source data: run once, then deleted with the source.
gpointer OwnedTask(std::function<void()> task) {
  // The heap copy becomes the source's data, and GLib calls DeleteTask on it when the source goes,
  // so each task is freed once, whether it ran or its source was destroyed unrun.
  return new std::function<void()>(std::move(task));
}

// Returning G_SOURCE_REMOVE makes the idle or timeout source fire a single time instead of
// repeating.
gboolean RunTaskOnce(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// Holds its request until answered; a request dropped unanswered fails, so that the page's load
// or fetch does not wait for ever.
class WebKitSchemeReply final : public SchemeReply {
 public:
  // Takes its own reference so the request stays valid after the signal callback returns, letting
  // the handler answer later.
  explicit WebKitSchemeReply(WebKitURISchemeRequest* request)
      : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  // Dropping the reply without calling Respond finishes the request with a cancellation error.
  ~WebKitSchemeReply() override {
    if (!answered_) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "no answer");
      webkit_uri_scheme_request_finish_error(request_, error);
      g_error_free(error);
    }
    g_object_unref(request_);
  }
  WebKitSchemeReply(const WebKitSchemeReply&) = delete;
  WebKitSchemeReply& operator=(const WebKitSchemeReply&) = delete;

  void Respond(const SchemeResponse& answer) override {
    answered_ = true;
    // The same length goes to the buffer and to the response, so WebKit knows the body size up
    // front; an empty body gives a zero-length stream.
    const gsize length = answer.body.size();
    GBytes* bytes = g_bytes_new(answer.body.data(), length);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    // Each object keeps its own reference to what it wraps, so the local references are dropped as
    // soon as they are handed on.
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request_, response);
    g_object_unref(response);
  }

 private:
  WebKitURISchemeRequest* request_;
  bool answered_ = false;
};

class WebKitEngine final : public Engine {
 public:
  explicit WebKitEngine(const EngineOptions& options)
      : options_(options), scheme_handler_(options.scheme_handler) {
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", options.data_dir.c_str(),
                                        "base-cache-directory", options.cache_dir.c_str(), nullptr);
    // The context keeps its own reference to the data manager, so the local reference is released
    // at once.
    context_ = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    // One page, all of it local: the smallest caches are enough and keep memory down.
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The engine is the callback's data, and no destroy function is given.
    webkit_web_context_register_uri_scheme(context_, options.scheme.c_str(), &OnSchemeRequest, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    // Not "local": a local scheme may not fetch() its own files.
    webkit_security_manager_register_uri_scheme_as_secure(security, options.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, options.scheme.c_str());
    // The system's languages until the page names the author's.
    webkit_web_context_set_spell_checking_enabled(context_, TRUE);
    if (options.automation) {
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(&OnAutomationStarted), this);
    }
    // A driven window has nobody to answer a save dialog; its downloads keep WebKit's default.
    HandleDownloads(context_, !options.automation, options.download_dialog_title,
                    options.on_download_finished);
  }

  ~WebKitEngine() override {
    // Removes the handlers that carry this engine, such as automation-started, before releasing
    // the context, so no late signal reaches a destroyed engine.
    g_signal_handlers_disconnect_by_data(context_, this);
    g_object_unref(context_);
  }

  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  Result<std::unique_ptr<Window>> CreateWindow(const WindowOptions& options,
                                               WindowHandlers handlers) override {
    // All windows share this context. The lambda captures this engine, so each window's
    // destruction counts down open_windows_ here.
    auto window =
        std::make_unique<WebKitWindow>(context_, options_.scheme, options, std::move(handlers),
                                       options_.automation, options_.developer_tools,
                                       [this] { OnWindowGone(); });
    // Only the first window's view is recorded; it is the one an automation session drives.
    if (first_view_ == nullptr) first_view_ = window->view();
    ++open_windows_;
    return std::unique_ptr<Window>(std::move(window));
  }

  void PostToMainThread(std::function<void()> task) override {
    // Queued even on the main thread: a caller may hold a lock the task takes, or post before the
    // loop runs.
    g_idle_add_full(G_PRIORITY_DEFAULT, &RunTaskOnce, OwnedTask(std::move(task)), &DeleteTask);
  }

  void PostToMainThreadAfter(std::chrono::milliseconds delay,
                             std::function<void()> task) override {
    // Fires once, after at least delay milliseconds, on the GLib default main context.
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), &RunTaskOnce,
                       OwnedTask(std::move(task)), &DeleteTask);
  }

  Status Run() override {
    // With no window, nothing would ever call OnWindowGone to end the loop, so the loop is refused
    // instead of left running forever.
    if (open_windows_ == 0) return {StatusCode::kFailedPrecondition, "no window to run"};
    gtk_main();
    return Status::Ok();
  }

  void Quit() override {
    // Guarded so that calling Quit before Run, or after the loop has returned, does nothing.
    if (gtk_main_level() > 0) gtk_main_quit();
  }

  void SetSpellingLanguages(const std::vector<std::string>& dictionaries) override {
    // The pointers refer into `dictionaries`, which outlives the call. The trailing null ends the
    // array, so an empty list passes an array holding only the null.
    std::vector<const char*> names;
    for (const std::string& name : dictionaries) names.push_back(name.c_str());
    names.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context_, names.data());
  }

  Status OpenExternal(const std::string& uri) override {
    GError* error = nullptr;
    // Hands the address to the desktop's default program for its scheme; on failure the GError
    // carries the reason.
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return Status::Ok();
    Status failed{StatusCode::kUnavailable,
                  std::string("no program opens the address: ") +
                      (error != nullptr ? error->message : "unknown error")};
    g_clear_error(&error);
    return failed;
  }

 private:
  void OnWindowGone() {
    // The last window gone ends gtk_main, so Run returns.
    if (--open_windows_ == 0) Quit();
  }

  static void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // A request without a path is passed to the handler as "/".
    const char* path = webkit_uri_scheme_request_get_path(request);
    // The handler owns the reply; it may answer now or later, and dropping it fails the request.
    self->scheme_handler_(path == nullptr ? "/" : path,
                          std::make_unique<WebKitSchemeReply>(request));
  }

  static void OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // The application name set here is what the automation session reports to its client.
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, self->options_.application_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&OnCreateWebView), self);
  }

  // The session drives the one window there is.
  static WebKitWebView* OnCreateWebView(WebKitAutomationSession*, gpointer data) {
    return static_cast<WebKitEngine*>(data)->first_view_;
  }

  EngineOptions options_;
  SchemeHandler scheme_handler_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* first_view_ = nullptr;
  int open_windows_ = 0;
};

}  // namespace

Result<std::unique_ptr<Engine>> CreateWebKitEngine(const EngineOptions& options) {
  // Unlike gtk_init, this returns false instead of exiting when no display can be opened.
  if (!gtk_init_check(nullptr, nullptr)) {
    return Status(StatusCode::kUnavailable, "cannot open the display");
  }
  // Both names are set before any window exists, so every window carries them from the start.
  g_set_prgname(options.application_name.c_str());
  g_set_application_name(options.application_name.c_str());
  return std::unique_ptr<Engine>(std::make_unique<WebKitEngine>(options));
}

}  // namespace lumeric::host::platform
