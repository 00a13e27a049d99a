/*
 * Runs posted tasks one at a time on its own thread, first in first out. One mutex guards the
 * queue and the stop flag, and a condition variable wakes the thread.
 */
#include "components/background_worker.h"

#include <utility>

namespace lumeric::host::components {

BackgroundWorker::BackgroundWorker() : thread_([this] { Loop(); }) {}

BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundWorker::Post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void BackgroundWorker::Loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // The predicate covers notifications sent before the wait and spurious wakeups. stopping_ is
      // checked first, so no further task runs once shutdown begins.
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // The task runs outside the lock, so Post from other threads is not blocked by a long task.
    task();
  }
}

}  // namespace lumeric::host::components
