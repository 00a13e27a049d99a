/*
 * Tests SessionCheck with a fake look-up that counts its calls and a FakeClock: an answer is
 * reused until kSessionRecheckSeconds have passed, then looked up again, and callers that are not
 * signed in never reach the look-up.
 */
#include "auth/session_check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumeric::auth {
namespace {

// Sessions live until a test ends them; counts the look-ups.
class FakeSessions final : public SessionLookup {
 public:
  Result<bool> IsSessionLive(std::string_view /*user_id*/,
                             std::string_view session_id) const override {
    ++lookups;
    return !ended.contains(std::string(session_id));
  }
  std::set<std::string> ended;
  // Mutable because IsSessionLive is const.
  mutable int lookups = 0;
};

const Caller kUser{.role = Caller::Role::kAuthenticated,
                   .user_id = "u-1",
                   .email = "writer@example.test",
                   .session_id = "s-1"};

TEST(SessionCheckTest, AnEndedSessionIsRefusedOnceItsAnswerIsStale) {
  FakeSessions sessions;
  FakeClock clock(1000 * 1000);
  SessionCheck check(sessions, clock);
  EXPECT_EQ(check.IsLive(kUser).value(), true);
  sessions.ended.insert("s-1");
  // One second short of stale, so the remembered true answer is returned without a look-up.
  clock.Set((1000 + kSessionRecheckSeconds - 1) * 1000);
  EXPECT_EQ(check.IsLive(kUser).value(), true);  // remembered
  EXPECT_EQ(sessions.lookups, 1);
  // At exactly kSessionRecheckSeconds, now - checked_at < 3 no longer holds, so the session is
  // looked up again.
  clock.Set((1000 + kSessionRecheckSeconds) * 1000);
  EXPECT_EQ(check.IsLive(kUser).value(), false);
  // The fresh false answer is remembered, so the look-up count stays at two.
  EXPECT_EQ(check.IsLive(kUser).value(), false);
  EXPECT_EQ(sessions.lookups, 2);
}

TEST(SessionCheckTest, CallersWithoutASessionAreNotLookedUp) {
  FakeSessions sessions;
  FakeClock clock(1000 * 1000);
  SessionCheck check(sessions, clock);
  EXPECT_EQ(check.IsLive(Caller{}).value(), true);
  Caller service;
  service.role = Caller::Role::kService;
  EXPECT_EQ(check.IsLive(service).value(), true);
  EXPECT_EQ(sessions.lookups, 0);
}

}  // namespace
}  // namespace lumeric::auth
