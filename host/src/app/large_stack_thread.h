// Runs a piece of start-up work on its own thread with a large stack and waits for it, so deep
// recursion while materialising the configuration cannot overflow the main thread's stack. Owns
// the thread's creation and joining only.
#pragma once

#include <cstddef>
#include <functional>

#include "common/status.h"

namespace lumeric::host {

inline constexpr size_t kStartupStackBytes = 8 * 1024 * 1024;

// Runs `work` on a new thread with a stack of `stack_bytes` and returns once it has finished.
// Errors: kUnavailable when the thread cannot be created (then `work` has not run).
Status RunOnThreadWithStack(size_t stack_bytes, const std::function<void()>& work);

}  // namespace lumeric::host
