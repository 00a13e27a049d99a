// One thread that runs posted tasks in order, for work that must stay off the main thread (the
// updater's network transfers). Owns the thread and its queue; tasks answer the main thread
// themselves.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace lumeric::host::components {

class BackgroundWorker {
 public:
  BackgroundWorker();
  // Lets the running task finish, drops the waiting ones and joins the thread.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  void Post(std::function<void()> task);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest exists
};

}  // namespace lumeric::host::components
