// The bridge object the host places in every page of its private origin before the page's own
// scripts run, and the names the host uses to reach it. Owns the page side of the protocol; which
// commands exist and who may call them is command_router.h and permission_table.h.
//
// The page sees `window.lumeric` (also published as `window.__LUMERIC_INTERNALS__`), frozen:
//
//   lumeric.invoke(command: string, args?: object): Promise<unknown>
//     Calls a native command by its wire name ("plugin:<component>|<command>", such as
//     "plugin:updater|check") with one JSON object of named arguments. Resolves with the
//     command's JSON result (null when it has none); rejects with an error message (a string).
//   lumeric.transformCallback(fn: (message: unknown) => void, once?: boolean): number
//     Registers a page callback and returns its numeric handle, the value commands take where
//     they call the page back (`handler` of listen, `onEvent` of the updater's download).
//   lumeric.unregisterCallback(handle: number): void
//
// Events: `invoke("plugin:event|listen", {event, target: {kind: "Any"}, handler})` resolves with
// a numeric event id; `invoke("plugin:event|unlisten", {event, eventId})` removes it. The handler
// is called once per emitted event with `{event, id, payload}` (payload null when there is
// none). Events emitted while nothing listens to their name wait, and reach the first listener
// (a deep link at start-up). A new document drops all listeners.
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>

namespace lumeric::host::bridge {

// The page function through which the host calls a registered callback:
// `<kDispatchFunction>(handle, message)`.
inline constexpr char kDispatchFunction[] = "window.__lumericDispatch";

// The script that calls the page callback `handle` with `message`.
std::string CallbackScript(uint64_t handle, const boost::json::value& message);

// A JavaScript function expression `(post) => {...}`; `post(message)` is the platform's channel,
// which takes `{cmd, args}` and returns a promise of the answer.
std::string BridgeScript();

}  // namespace lumeric::host::bridge
