/*
 * Exercises CallerFromBearer through a table of header pairs, each expecting an error code or a
 * caller of a given role. It then tests the verified-token cache across repeated, tampered and
 * expired requests. Tokens are minted with the real signer and the test secret, so accepted ones
 * pass through full verification.
 */
#include "auth/bearer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "auth/jwt.h"
#include "auth/testing/test_claims.h"

namespace lumeric::auth {
namespace {

constexpr int64_t kNow = 1'700'000'000;
const Secrets kSecrets{.jwt_secret = "a secret of at least thirty-two bytes",
                       .publishable_key = "lmr_pk_test"};

// By default the token expires 60 seconds after kNow and names the test user as subject. Callers
// override the role, the expiry or the subject to build the refusal cases.
std::string Token(std::string role, int64_t expires_at = kNow + 60,
                  std::string user_id = std::string(test_support::kTestUserId)) {
  AccessTokenClaims claims = test_support::TestUserClaims(kNow, expires_at);
  claims.role = std::move(role);
  claims.user_id = std::move(user_id);
  return MintAccessToken(claims, kSecrets.jwt_secret);
}

struct BearerCase {
  std::string name;
  std::string authorization;
  std::string apikey;
  std::string error_code;  // empty: accepted
  Caller::Role role = Caller::Role::kAnonymous;
};

void PrintTo(const BearerCase& c, std::ostream* out) { *out << c.name; }

class CallerFromBearerTest : public ::testing::TestWithParam<BearerCase> {};

TEST_P(CallerFromBearerTest, DecidesTheCaller) {
  const BearerCase& c = GetParam();
  FakeClock clock(kNow * 1000);
  // A fresh cache per case, so no case is answered from another case's verification.
  VerifiedTokens verified;
  auto caller = CallerFromBearer(c.authorization, c.apikey, kSecrets, verified, clock);
  if (!c.error_code.empty()) {
    ASSERT_FALSE(caller.ok());
    EXPECT_EQ(caller.error().code, c.error_code) << caller.error().message;
    return;
  }
  ASSERT_TRUE(caller.ok()) << caller.error().code << " " << caller.error().message;
  EXPECT_EQ(caller->role, c.role);
  if (c.role == Caller::Role::kAuthenticated) {
    EXPECT_EQ(caller->user_id, test_support::kTestUserId);
    EXPECT_EQ(caller->email, "ada@example.test");
    EXPECT_EQ(caller->session_id, "s-1");
  } else {
    // Anonymous callers carry no user id.
    EXPECT_EQ(caller->user_id, "");
  }
}

// `PrefixOfThePublishableKey` fails the length comparison. `ExpiredToken` has exp equal to kNow,
// which the `>=` test already refuses. The role and subject cases are signed correctly, so they
// pass the signature and get PGRST303 rather than PGRST301.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallerFromBearerTest,
    ::testing::ValuesIn(std::vector<BearerCase>{
        {"PublishableKeyAsBearer", "Bearer lmr_pk_test", "lmr_pk_test", ""},
        {"SchemeInAnyCase", "bearer lmr_pk_test", "", ""},
        {"ApikeyWithoutBearer", "", "lmr_pk_test", ""},
        {"NothingAtAll", "", "", ""},
        {"UserToken", "Bearer " + Token("authenticated"), "lmr_pk_test", "",
         Caller::Role::kAuthenticated},
        {"WrongApikeyWithoutBearer", "", "lmr_pk_other", "PGRST301"},
        {"PrefixOfThePublishableKey", "Bearer lmr_pk_tes", "", "PGRST301"},
        {"BasicScheme", "Basic dXNlcjpwYXNz", "", "PGRST301"},
        {"BearerWithoutToken", "Bearer ", "", "PGRST301"},
        {"GarbageToken", "Bearer not-a-token", "", "PGRST301"},
        {"ExpiredToken", "Bearer " + Token("authenticated", kNow), "", "PGRST303"},
        {"AnonRoleToken", "Bearer " + Token("anon"), "", "PGRST303"},
        {"ServiceRoleToken", "Bearer " + Token("service_role"), "", "PGRST303"},
        {"TokenWithoutSubject", "Bearer " + Token("authenticated", kNow + 60, ""), "", "PGRST303"},
    }),
    [](const auto& info) { return info.param.name; });

// A token verified once is known by its exact text afterwards, and still expires on time.
TEST(VerifiedTokensTest, AKnownTokenStillExpiresAndOnlyItsExactTextIsKnown) {
  FakeClock clock(kNow * 1000);
  VerifiedTokens verified;
  const std::string token = Token("authenticated", kNow + 60);
  const std::string header = "Bearer " + token;
  ASSERT_TRUE(CallerFromBearer(header, "", kSecrets, verified, clock).ok());
  // The second call is answered from the cache filled by the first.
  auto again = CallerFromBearer(header, "", kSecrets, verified, clock);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->user_id, test_support::kTestUserId);

  std::string tampered = header;
  char& signature_char = tampered[tampered.size() - 10];  // all six bits are signature bits
  signature_char = signature_char == 'A' ? 'B' : 'A';
  // The tampered text is a different cache key, so it misses and goes through full verification,
  // which rejects the signature.
  auto refused = CallerFromBearer(tampered, "", kSecrets, verified, clock);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "PGRST301");

  // Once the clock is moved on, the cached token must be refused with the same code and message
  // that verification gives for an expired token.
  clock.Set((kNow + 60) * 1000);
  auto expired = CallerFromBearer(header, "", kSecrets, verified, clock);
  ASSERT_FALSE(expired.ok());
  EXPECT_EQ(expired.error().code, "PGRST303");
  EXPECT_EQ(expired.error().message, "JWT expired");
}

}  // namespace
}  // namespace lumeric::auth
