// The Linux backend of the platform interface: GTK 3 windows with a WebKitGTK 4.1 web view, the
// private scheme, the script channel and the GTK main loop. The only place (with its .cc files)
// that includes GTK or WebKit headers; knows nothing of the product's commands, menu or files.
#pragma once

#include <memory>

#include "common/status.h"
#include "platform/engine.h"

namespace lumeric::host::platform {

// Connects to the display and sets up the web view context (storage folders, scheme, automation).
// Call once per process, on the thread that will run the loop. Errors: kUnavailable when there is
// no display to open.
Result<std::unique_ptr<Engine>> CreateWebKitEngine(const EngineOptions& options);

}  // namespace lumeric::host::platform
