// The service's one clock: time since the Unix epoch in UTC, made once at start-up and handed to
// everything that stamps rows, checks expiry or counts rates (REST engine, accounts, mail,
// storage, server functions). Tests hand a FakeClock instead, so nothing sleeps. Owns nothing of
// what the time is used for.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace lumeric {

class Clock {
 public:
  virtual ~Clock() = default;
  // A time to stamp a row with, in milliseconds. Never earlier than one it gave before; the
  // system clock's never repeats either, so rows written one after another get strictly
  // increasing times even within one millisecond.
  virtual int64_t NowMillis() const = 0;
  // The time in whole seconds, the unit of token claims and rate windows. Reading it moves
  // nothing: stamps are not pushed ahead by checks.
  virtual int64_t NowSeconds() const = 0;
};

// The wall clock, pushed one past the last stamp when it stands still or steps back.
// Thread-safe.
class SystemClock final : public Clock {
 public:
  int64_t NowMillis() const override {
    const int64_t wall = WallMillis();
    int64_t last = last_.load();
    int64_t next = 0;
    do {
      next = wall > last ? wall : last + 1;
    } while (!last_.compare_exchange_weak(last, next));
    return next;
  }
  int64_t NowSeconds() const override { return WallMillis() / 1000; }

 private:
  static int64_t WallMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  mutable std::atomic<int64_t> last_{0};
};

// Stands still until a test moves it; safe to read from server threads while a test sets it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t now_millis) : now_millis_(now_millis) {}
  int64_t NowMillis() const override { return now_millis_.load(); }
  int64_t NowSeconds() const override { return now_millis_.load() / 1000; }
  void Set(int64_t now_millis) { now_millis_.store(now_millis); }

 private:
  std::atomic<int64_t> now_millis_;
};

}  // namespace lumeric
