// The backend's start on a thread of its own, begun before the window exists, and its hand-over
// to the main loop once both are there: the window and the page need not wait for the backend,
// nor the backend for them. Owns the thread and, until it is taken, the started backend.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/status.h"
#include "local_mode/client_settings.h"
#include "platform/engine.h"

namespace lumeric::host {

class BackendStart {
 public:
  using Opened = Result<local_mode::BackendConnection>;

  // Runs `open` on a new thread at once.
  explicit BackendStart(std::function<Opened()> open);
  // Waits for `open` to end; a backend nobody took stops here.
  ~BackendStart();
  BackendStart(const BackendStart&) = delete;
  BackendStart& operator=(const BackendStart&) = delete;

  // `take` gets what `open` answered, on `loop`'s main thread: posted at once when `open` has
  // ended, else when it ends. Call once.
  void HandTo(platform::Engine& loop, std::function<void(Opened)> take);
  // Nothing is posted from now on (the loop is going); call before the engine goes.
  void StopHanding();

 private:
  void PostLocked();

  std::mutex mutex_;
  std::optional<Opened> opened_;
  platform::Engine* loop_ = nullptr;
  std::function<void(Opened)> take_;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace lumeric::host
