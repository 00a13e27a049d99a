// Times as the REST layer stores and writes them: `timestamptz` as milliseconds since the Unix
// epoch in UTC (text form `YYYY-MM-DDTHH:MM:SS.mmm+00:00`) and `date` as `YYYY-MM-DD`, plus the
// service clock that stamps rows. Owns no storage and no time zones beyond numeric offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumeric::rest {

// Reads an ISO 8601 / PostgreSQL timestamp: `YYYY-MM-DD`, then optionally `T` or a space,
// `HH:MM[:SS[.fraction]]`, then optionally `Z`, `+HH`, `+HHMM` or `+HH:MM` (no offset means
// UTC). The fraction is rounded to milliseconds. Returns nothing for anything else, including
// impossible dates and times.
std::optional<int64_t> ParseTimestampMillis(std::string_view text);

// `YYYY-MM-DDTHH:MM:SS.mmm+00:00`.
std::string FormatTimestampMillis(int64_t millis);

// Reads `YYYY-MM-DD` (or a timestamp, whose UTC date it takes) and returns `YYYY-MM-DD`.
std::optional<std::string> ParseDate(std::string_view text);

// Today's UTC date of an instant, as `YYYY-MM-DD`.
std::string UtcDate(int64_t millis);

// Where the service's timestamps come from. Next() never repeats and never goes backwards:
// rows written one after another get strictly increasing times even within one millisecond.
class ServiceClock {
 public:
  virtual ~ServiceClock() = default;
  virtual int64_t NextMillis() = 0;
};

// The process-wide clock: the wall clock in milliseconds, pushed one past the last value it
// gave when the wall clock stands still or steps back. Thread-safe.
ServiceClock& ProcessClock();

// A clock for tests: starts at `start_millis` and advances by `step_millis` on every call.
class SteppingClock final : public ServiceClock {
 public:
  SteppingClock(int64_t start_millis, int64_t step_millis)
      : next_(start_millis), step_(step_millis) {}
  int64_t NextMillis() override {
    const int64_t now = next_;
    next_ += step_;
    return now;
  }
  void Set(int64_t next_millis) { next_ = next_millis; }

 private:
  int64_t next_;
  int64_t step_;
};

}  // namespace lumeric::rest
