// The running application: the one window with its menu, its bridge (command router and event
// hub) and the components' commands, over whatever platform engine start-up made. Owns the wiring
// between them and what the page asked the process to do at the end (exit or restart); start-up
// owns the order of things and the engine.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "bridge/command_router.h"
#include "bridge/event_hub.h"
#include "bridge/permission_table.h"
#include "common/status.h"
#include "platform/engine.h"

namespace lumeric::host {

struct ExitRequest {
  bool restart = false;
  int code = 0;
};

class HostApp {
 public:
  // Creates the window of `config` with the product menu, the bridge and the commands, and
  // announces `deep_link` (if any) to the page. The page is not loaded yet. Errors: those of the
  // engine's CreateWindow.
  static Result<std::unique_ptr<HostApp>> Create(platform::Engine& engine, const AppConfig& config,
                                                 bridge::PermissionTable permissions,
                                                 std::optional<std::string> deep_link);
  HostApp(const HostApp&) = delete;
  HostApp& operator=(const HostApp&) = delete;

  // Where further components (the updater) register their commands and emit their events.
  bridge::CommandRouter& router() { return router_; }
  bridge::EventHub& events() { return events_; }

  // Calls the page callback `handle` (from the bridge's transformCallback) with `message`.
  void CallPage(uint64_t handle, const boost::json::value& message);

  // Runs `start_script` (if any) before the page's own scripts (after the bridge) and loads the
  // client's root.
  void Load(const std::string& start_script);

  // A later launch handed over its arguments (without the program's name): the window comes
  // forward and a deep link among them goes to the page, as at start.
  void ReceiveLaunch(const std::vector<std::string>& arguments);

  // Tells the page how its download ended ("download-finished", {status, message}).
  void DownloadFinished(const platform::DownloadOutcome& outcome);

  // The page's zoom is kept in `file` from now on, and the window takes the level kept there.
  void KeepZoomIn(std::filesystem::path file);

  // What the page asked for before the loop ended; a closed window means exit with 0.
  const ExitRequest& exit_request() const { return exit_request_; }

 private:
  struct ConstructionKey {
    explicit ConstructionKey() = default;
  };

 public:
  HostApp(ConstructionKey, platform::Engine& engine, const AppConfig& config,
          bridge::PermissionTable permissions);

 private:
  void OnMenuItem(std::string_view id);
  void Zoom(double level);
  void OnPageTitle(const std::string& title);
  void RequestQuit();

  platform::Engine& engine_;
  AppConfig config_;
  bridge::CommandRouter router_;
  bridge::EventHub events_;
  std::unique_ptr<platform::Window> window_;
  ExitRequest exit_request_;
  double zoom_ = 1.0;
  std::filesystem::path zoom_file_;  // empty: not kept
  bool quit_requested_ = false;
};

// The page hears this when the author quits, sends its unsent text, then ends the process; the
// program ends by itself if the page has not after kQuitGrace.
inline constexpr char kQuitRequestedEvent[] = "quit-requested";
inline constexpr std::chrono::milliseconds kQuitGrace{10000};
inline constexpr char kDownloadFinishedEvent[] = "download-finished";

}  // namespace lumeric::host
