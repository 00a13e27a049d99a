#include "app/backend_start.h"

#include <utility>

namespace lumeric::host {

BackendStart::BackendStart(std::function<Opened()> open)
    : thread_([this, open = std::move(open)] {
        Opened opened = open();
        std::lock_guard lock(mutex_);
        opened_.emplace(std::move(opened));
        PostLocked();
      }) {}

BackendStart::~BackendStart() { thread_.join(); }

void BackendStart::HandTo(platform::Engine& loop, std::function<void(Opened)> take) {
  std::lock_guard lock(mutex_);
  loop_ = &loop;
  take_ = std::move(take);
  PostLocked();
}

void BackendStart::StopHanding() {
  std::lock_guard lock(mutex_);
  loop_ = nullptr;
}

// The posted task takes the result when it runs, so that a task the loop never runs leaves the
// backend here, to be stopped with this object.
void BackendStart::PostLocked() {
  if (loop_ == nullptr || !opened_) return;
  loop_->PostToMainThread([this] {
    std::optional<Opened> opened;
    {
      std::lock_guard lock(mutex_);
      opened.swap(opened_);
    }
    if (opened) take_(std::move(*opened));
  });
}

}  // namespace lumeric::host
