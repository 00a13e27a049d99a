#include "auth/session_check.h"

#include <string>

namespace lumeric::auth {

Result<bool> SessionCheck::IsLive(const Caller& caller) {
  if (!caller.signed_in()) return true;
  const int64_t now = clock_.NowSeconds();
  const std::string key = caller.user_id + " " + caller.session_id;
  {
    std::lock_guard lock(mutex_);
    if (const Answer* known = answers_.Find(key);
        known != nullptr && now - known->checked_at < kSessionRecheckSeconds) {
      return known->live;
    }
  }
  // Looked up outside the lock: two requests of one session may both look, which is harmless.
  Result<bool> live = lookup_.IsSessionLive(caller.user_id, caller.session_id);
  if (!live.ok()) return live;
  std::lock_guard lock(mutex_);
  if (Answer* known = answers_.Find(key)) {
    *known = {.live = *live, .checked_at = now};
  } else {
    answers_.Insert(key, {.live = *live, .checked_at = now});
  }
  return live;
}

}  // namespace lumeric::auth
