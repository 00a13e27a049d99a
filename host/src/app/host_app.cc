/*
 * Builds the one application window and wires it up. Create has the engine make the window, routes
 * the window's page messages, menu clicks, page replacements and title changes back into this
 * object, and registers the components' commands on the router. Events reach the page as scripts
 * run in the window through the hub's callback. Zoom, titles, downloads, later launches and
 * quitting are handled here. exit_request_ records what the page asked for, so start-up can act on
 * it once the loop returns.
 */
#include "app/host_app.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <utility>

#include "bridge/bridge_script.h"
#include "components/components.h"
#include "deep_link/deep_link.h"
#include "app/zoom.h"
#include "menu/app_menu.h"

namespace lumeric::host {

HostApp::HostApp(ConstructionKey, platform::Engine& engine, const AppConfig& config,
                 bridge::PermissionTable permissions)
    : engine_(engine),
      config_(config),
      router_(std::move(permissions)),
      events_([this](const std::string& script) {
        // The hub exists before the window does, so a script produced before Create assigns
        // window_ runs nowhere.
        if (window_ != nullptr) window_->RunScript(script);
      }) {}

Result<std::unique_ptr<HostApp>> HostApp::Create(platform::Engine& engine, const AppConfig& config,
                                                 bridge::PermissionTable permissions,
                                                 std::optional<std::string> deep_link) {
  auto app = std::make_unique<HostApp>(ConstructionKey(), engine, config, std::move(permissions));
  // The handlers capture a raw pointer because the unique_ptr is moved out to the caller. The
  // window is owned by the app, so it goes when the app goes.
  HostApp* self = app.get();
  // Copied so the page-message handler keeps the label by value.
  const std::string label = config.window.label;
  Result<std::unique_ptr<platform::Window>> window = engine.CreateWindow(
      config.window,
      platform::WindowHandlers{
          .on_page_message =
              [self, label](platform::PageMessage message, std::unique_ptr<platform::Reply> reply) {
                self->router_.Dispatch(label, std::move(message), std::move(reply));
              },
          .on_menu_item = [self](std::string_view id) { self->OnMenuItem(id); },
          .on_page_replaced = [self] { self->events_.PageReplaced(); },
          .on_page_title = [self](const std::string& title) { self->OnPageTitle(title); },
      });
  // On failure the app is destroyed here, before any command is registered.
  if (!window.ok()) return window.error();
  app->window_ = std::move(window).value();
  // The bridge is installed before anything is loaded, so it is there when the page's own scripts
  // run.
  app->window_->InstallBridge(bridge::BridgeScript());
  app->window_->SetMenuBar(menu::ProductMenu());

  components::RegisterEventCommands(app->router_, app->events_);
  components::RegisterAppCommands(app->router_, config);
  components::RegisterProcessCommands(
      app->router_,
      [self](int code) {
        // The request is recorded before quitting, so start-up can read exit_request() after the
        // loop returns. Restart always records code 0.
        self->exit_request_ = {.restart = false, .code = code};
        self->engine_.Quit();
      },
      [self] {
        self->exit_request_ = {.restart = true, .code = 0};
        self->engine_.Quit();
      });
  components::RegisterDeepLinkCommands(app->router_, deep_link);
  components::RegisterShellCommands(
      app->router_, [self](const std::string& uri) { return self->engine_.OpenExternal(uri); });
  components::RegisterWindowCommands(app->router_, *app->window_, label);
  components::RegisterSpellingCommands(
      app->router_,
      [self](const std::vector<std::string>& dictionaries) {
        self->engine_.SetSpellingLanguages(dictionaries);
      });

  // Emitted at once. As the tests show, the page gets it only when its first listener for the
  // event registers.
  if (deep_link) {
    app->events_.Emit(deep_link::kNewUrlEvent, boost::json::array{boost::json::string(*deep_link)});
  }
  return app;
}

void HostApp::Load(const std::string& start_script) {
  // An empty script adds no start script.
  if (!start_script.empty()) window_->AddStartScript(start_script);
  window_->Load(config_.StartUrl());
}

void HostApp::CallPage(uint64_t handle, const boost::json::value& message) {
  window_->RunScript(bridge::CallbackScript(handle, message));
}

void HostApp::ReceiveLaunch(const std::vector<std::string>& arguments) {
  // The window comes forward even when the arguments carry no link.
  window_->Present();
  if (std::optional<std::string> link =
          deep_link::LinkFromArguments(arguments, config_.deep_link_schemes)) {
    events_.Emit(deep_link::kNewUrlEvent, boost::json::array{boost::json::string(*link)});
  }
}

void HostApp::OnPageTitle(const std::string& title) {
  // Only a title that names the program is the window's ("The Glass Orchard — Lumeric"); the
  // page's title for search engines is not.
  const std::string suffix = " — " + config_.product_name;
  // The title must be strictly longer than the suffix. "The Glass Orchard — Lumeric" is longer and
  // ends with it, so it is kept. " — Lumeric" is exactly the suffix, so the configured title is
  // used.
  const bool names_program = title.size() > suffix.size() && title.ends_with(suffix);
  window_->SetTitle(names_program ? title : config_.window.title);
}

void HostApp::DownloadFinished(const platform::DownloadOutcome& outcome) {
  using Status = platform::DownloadOutcome::Status;
  // Any status other than saved or cancelled is reported as "failed".
  const char* status = outcome.status == Status::kSaved       ? "saved"
                       : outcome.status == Status::kCancelled ? "cancelled"
                                                              : "failed";
  events_.Emit(kDownloadFinishedEvent,
               boost::json::object{{"status", status}, {"message", outcome.message}});
}

void HostApp::KeepZoomIn(std::filesystem::path file) {
  zoom_file_ = std::move(file);
  // The stored level is applied at once, not on the next zoom change.
  zoom_ = ReadZoom(zoom_file_);
  window_->SetZoom(zoom_);
}

void HostApp::Zoom(double level) {
  zoom_ = level;
  window_->SetZoom(zoom_);
  // The level is saved only after KeepZoomIn has set a file. Before that, zoom lasts only for this
  // run.
  if (!zoom_file_.empty()) KeepZoom(zoom_file_, zoom_);
}

void HostApp::RequestQuit() {
  // Without a page that listens (or asked twice), nothing waits to be sent.
  if (quit_requested_ || !events_.HasListener(kQuitRequestedEvent)) {
    exit_request_ = {.restart = false, .code = 0};
    engine_.Quit();
    return;
  }
  quit_requested_ = true;
  events_.Emit(kQuitRequestedEvent, nullptr);
  // This quits anyway if the page has not ended the process within kQuitGrace.
  engine_.PostToMainThreadAfter(kQuitGrace, [this] { engine_.Quit(); });
}

void HostApp::OnMenuItem(std::string_view id) {
  // Steps go through NextZoom. From 1.0, the steps in, in, out, in end at 1.25, and repeated steps
  // out stop at 0.5, as the test shows.
  if (id == menu::kQuitItem) return RequestQuit();
  if (id == menu::kZoomInItem) return Zoom(NextZoom(zoom_, 1));
  if (id == menu::kZoomOutItem) return Zoom(NextZoom(zoom_, -1));
  if (id == menu::kZoomResetItem) return Zoom(1.0);
  if (id == menu::kAboutItem) {
    return window_->ShowAbout(config_.product_name, config_.version,
                              "Write, plan and publish your book");
  }
  // A failure to emit leaves no trace, as a click without a listener does.
  if (std::optional<menu::MenuEvent> event = menu::EventForMenuItem(id, config_.blog_url)) {
    events_.Emit(event->name, event->payload);
  }
}

}  // namespace lumeric::host
