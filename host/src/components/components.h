// The native commands of the host's components (event, app, process, deep-link, shell, window,
// webview), each registered in the command router under its wire name. Owns what each command
// does with its arguments; the permission check and the error answers are the router's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "bridge/command_router.h"
#include "bridge/event_hub.h"
#include "lumeric/backend.h"
#include "platform/engine.h"

namespace lumeric::host::components {

// listen, unlisten, emit, emit_to.
void RegisterEventCommands(bridge::CommandRouter& router, bridge::EventHub& events);

// version, identifier.
void RegisterAppCommands(bridge::CommandRouter& router, const AppConfig& config);

// exit (argument `code`, default 0) and restart; both end the event loop through the callbacks.
void RegisterProcessCommands(bridge::CommandRouter& router, std::function<void(int)> exit,
                             std::function<void()> restart);

// get_current: the link the process was started with, as a list of one, or null.
void RegisterDeepLinkCommands(bridge::CommandRouter& router, std::optional<std::string> current);

// open (argument `path`): hands an http, https or mailto address to `open_external`, which opens it
// outside the program; any other address is refused.
void RegisterShellCommands(bridge::CommandRouter& router,
                           std::function<Status(const std::string&)> open_external);

// recovery_token (argument `email`): with the in-process backend, a one-time recovery token for
// that account (null when there is none), which the page turns into a session to set a new
// password; the author owns the data on this machine and its mail only reaches the local outbox.
// Refused when `local_backend` is null (a remote server's accounts are reset by mail).
void RegisterLocalAccountCommands(bridge::CommandRouter& router, Backend* local_backend);

// set_languages (argument `languages`, language tags such as "de" or "pt-BR"): spell checking
// follows the dictionaries of those languages, which `set_languages` receives; answers their
// names.
void RegisterSpellingCommands(bridge::CommandRouter& router,
                              std::function<void(const std::vector<std::string>&)> set_languages);

// The cheap read-only queries of the window (title, sizes, positions, scale factor, states),
// internal_toggle_maximize and webview's internal_toggle_devtools. A `label` argument other than
// the window's is refused.
void RegisterWindowCommands(bridge::CommandRouter& router, platform::Window& window,
                            std::string label);

}  // namespace lumeric::host::components
