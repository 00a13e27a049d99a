// The updater's native commands: `plugin:updater|check` and `plugin:updater|download_and_install`.
// Runs the update flow on a background thread and answers the page, and reports download
// progress to its channel, on the main thread. Owns the pending updates (by rid) and the thread;
// the flow itself is updater/.
#pragma once

#include <atomic>
#include <boost/json/value.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "app/app_config.h"
#include "bridge/command_router.h"
#include "components/background_worker.h"
#include "platform/engine.h"
#include "updater/https_client.h"
#include "updater/installer.h"
#include "updater/updater.h"

namespace lumeric::host::components {

class UpdaterComponent {
 public:
  // `executable` is the file an update replaces. `call_page(handle, message)` calls a page
  // callback; `engine` and the callback must outlive the component.
  UpdaterComponent(const AppConfig& config, std::filesystem::path executable,
                   platform::Engine& engine,
                   std::function<void(uint64_t, const boost::json::value&)> call_page);
  // Aborts a transfer in flight and waits for the thread.
  ~UpdaterComponent();
  UpdaterComponent(const UpdaterComponent&) = delete;
  UpdaterComponent& operator=(const UpdaterComponent&) = delete;

  void Register(bridge::CommandRouter& router);

 private:
  void Check(std::shared_ptr<bridge::CommandReply> reply);
  void DownloadAndInstall(const bridge::CommandCall& call,
                          std::shared_ptr<bridge::CommandReply> reply);

  std::string current_version_;
  platform::Engine& engine_;
  std::function<void(uint64_t, const boost::json::value&)> call_page_;
  std::atomic<bool> cancel_{false};
  std::unique_ptr<updater::HttpsClient> client_;
  updater::ExecutableInstaller installer_;
  updater::Updater updater_;                              // used on the worker thread only
  std::map<uint64_t, updater::AvailableUpdate> pending_;  // main thread only
  uint64_t next_rid_ = 1;
  BackgroundWorker worker_;  // last: stopped first
};

}  // namespace lumeric::host::components
