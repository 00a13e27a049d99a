// Whether the session behind a user's access token is still live, so that a sign-out, a password
// change or a deleted account ends the token's use within seconds rather than at its expiry. Owns
// remembering the answers for a short while; the look-up itself is the accounts' (which keep the
// sessions in the database, so every server process sharing it sees an ended session).
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "auth/caller.h"
#include "common/clock.h"
#include "common/lru_cache.h"
#include "common/status.h"

namespace lumeric::auth {

// An ended session is refused at most this long after it ended.
inline constexpr int64_t kSessionRecheckSeconds = 3;

class SessionLookup {
 public:
  virtual ~SessionLookup() = default;
  // True when session `session_id` of account `user_id` exists and so does the account. Errors:
  // the database's.
  virtual Result<bool> IsSessionLive(std::string_view user_id,
                                     std::string_view session_id) const = 0;
};

// Thread-safe.
class SessionCheck {
 public:
  // `lookup` and `clock` must outlive the check.
  SessionCheck(const SessionLookup& lookup, const Clock& clock, std::size_t capacity = 4096)
      : lookup_(lookup), clock_(clock), answers_(capacity) {}

  // Whether `caller`'s session is live (always true for callers that are not users), as looked
  // up at most kSessionRecheckSeconds ago. Errors: the look-up's.
  Result<bool> IsLive(const Caller& caller);

 private:
  struct Answer {
    bool live = false;
    int64_t checked_at = 0;
  };

  const SessionLookup& lookup_;
  const Clock& clock_;
  std::mutex mutex_;
  LruCache<Answer> answers_;  // by session id
};

}  // namespace lumeric::auth
