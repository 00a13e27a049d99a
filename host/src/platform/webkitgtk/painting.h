// How WebKit paints on this machine. Header-only, so that the start-up bench's bare window
// (host/bench/bare_window.cc) paints as the host does.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

namespace lumeric::host::platform {

// Without a GPU driver, GL compositing runs on a software rasteriser, which is slower than
// WebKit's own CPU painting (it cost a fifth of the start-up time under Xvfb): then CPU painting.
inline void ChoosePainting(WebKitSettings* settings) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return;
  }
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace lumeric::host::platform
