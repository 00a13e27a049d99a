#include "bridge/bridge_script.h"

#include <boost/json/serialize.hpp>

namespace lumeric::host::bridge {

std::string CallbackScript(uint64_t handle, const boost::json::value& message) {
  return std::string(kDispatchFunction) + "(" + std::to_string(handle) + ", " +
         boost::json::serialize(message) + ");";
}

std::string BridgeScript() {
  // Handles start at a random point so that a handle from an earlier document (kept by a page
  // across reloads by mistake) does not silently reach a new callback.
  return R"JS((post) => {
  'use strict';
  const callbacks = new Map();
  let nextHandle = Math.floor(Math.random() * 1e9) + 1;
  const invoke = (command, args) =>
    post({ cmd: String(command), args: args ?? {} }).catch((error) => {
      throw error instanceof Error ? error.message : String(error);
    });
  const transformCallback = (fn, once = false) => {
    const handle = nextHandle++;
    callbacks.set(handle, { fn, once });
    return handle;
  };
  const unregisterCallback = (handle) => { callbacks.delete(handle); };
  const bridge = Object.freeze({ invoke, transformCallback, unregisterCallback });
  const fixed = (value) => ({ value, writable: false, configurable: false, enumerable: false });
  Object.defineProperty(window, 'lumeric', fixed(bridge));
  Object.defineProperty(window, '__LUMERIC_INTERNALS__', fixed(bridge));
  Object.defineProperty(window, '__lumericDispatch', fixed((handle, message) => {
    const callback = callbacks.get(handle);
    if (callback === undefined) return;
    if (callback.once) callbacks.delete(handle);
    callback.fn(message);
  }));
})JS";
}

}  // namespace lumeric::host::bridge
