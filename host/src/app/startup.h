// The host's run procedure, from the command line to the end of the event loop: materialise the
// configuration, file table and permission table on a worker thread, start the backend, build the
// window and run. Owns the order of start-up, its failure messages and exit statuses, and the
// restart; what each piece does is its own module's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/host_app.h"

namespace lumeric::host {

// The exit status of a fatal start-up error and of a configuration that failed to build.
inline constexpr int kFatalExitStatus = 101;

struct LaunchArguments {
  // "--automation": a WebDriver session may drive the window (tests).
  bool automation = false;
  std::vector<std::string> host_options;  // kept for a restart
  std::vector<std::string> rest;          // what the deep-link rule looks at
};

LaunchArguments ParseLaunchArguments(const std::vector<std::string>& arguments);

// What a test build adds to the product's start-up; the product adds nothing.
struct StartupExtras {
  std::string start_script;                    // run after the settings, before the page's scripts
  std::function<void(HostApp&)> on_app_ready;  // once the window and its commands exist
};

// Runs the host and returns the process's exit status. `make_config` runs on the worker thread.
int RunHost(int argc, char** argv, const std::function<AppConfig()>& make_config,
            const StartupExtras& extras = {});

}  // namespace lumeric::host
