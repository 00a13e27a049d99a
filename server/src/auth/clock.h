// Time as token checks see it: whole seconds since the Unix epoch, the unit of JWT claims. A real
// clock and a settable one, so expiry and rate limits are tested without sleeping. Owns nothing
// of what the time is used for.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lumeric::auth {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowSeconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t NowSeconds() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

// Stands still until a test moves it; safe to read from server threads while a test sets it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t now_seconds) : now_seconds_(now_seconds) {}
  int64_t NowSeconds() const override { return now_seconds_.load(); }
  void Set(int64_t now_seconds) { now_seconds_.store(now_seconds); }

 private:
  std::atomic<int64_t> now_seconds_;
};

}  // namespace lumeric::auth
