// Rate-limit counters kept in the database (table `auth_rate_limits`), so every server process on
// one database counts the same hits: a bucket (an action and who does it, e.g. failed sign-ins
// of one address) counts hits in a window that starts with its first hit. Owns the counting; the
// limits and what to refuse are the caller's.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/status.h"
#include "db/database.h"

namespace lumeric::accounts {

struct RateLimit {
  int64_t max_hits = 0;
  int64_t window_seconds = 0;
};

class RateCounter {
 public:
  explicit RateCounter(db::Transaction& transaction) : transaction_(transaction) {}

  // The hits of `bucket` in its window at `now` (Unix seconds); 0 once the window is over.
  Result<int64_t> Hits(std::string_view bucket, const RateLimit& limit, int64_t now);
  // Counts a hit at `now` and returns the window's hits, this one included; a hit after the
  // window is over starts a new one. Buckets idle for a day are dropped on the way.
  Result<int64_t> Hit(std::string_view bucket, const RateLimit& limit, int64_t now);
  // Takes back one hit of `bucket` (an attempt counted before it turned out allowed).
  Status TakeBack(std::string_view bucket);
  // Forgets `bucket`'s hits.
  Status Clear(std::string_view bucket);

 private:
  db::Transaction& transaction_;
};

}  // namespace lumeric::accounts
