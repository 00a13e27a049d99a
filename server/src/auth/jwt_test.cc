/*
 * Tests VerifyAccessToken and MintAccessToken against tokens built independently: header and
 * payload JSON are base64url-encoded and signed with libsodium's one-shot HMAC-SHA256, so no
 * expected signature comes from the code under test. A parameterised suite runs a table of
 * expired, forged, wrongly algorithmed and malformed tokens, checking that each is refused with
 * the expected error kind and a message substring. Separate tests cover a valid token's claims,
 * the boundary at `exp`, a published example signed with a short secret, and minted tokens that
 * must be unpadded, signed with the same HMAC and verify back to their claims. Each verification
 * runs against a FakeClock at kNow.
 */
#include "auth/jwt.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <ostream>
#include <string>

#include "auth/base64url.h"
#include "common/clock.h"

namespace lumeric::auth {
namespace {

// In Unix seconds, the unit of token claims; FakeClock takes milliseconds, so the tests pass kNow
// * 1000.
constexpr int64_t kNow = 1'700'000'000;
// Exactly crypto_auth_hmacsha256_KEYBYTES, so the tests can sign with libsodium's one-shot
// HMAC: an independent route to the signature the code under test computes.
constexpr std::string_view kSecret = "0123456789abcdef0123456789abcdef";

// One token segment: the base64url text of a JSON document, as header and payload are carried.
std::string Segment(std::string_view json) { return Base64UrlEncode(json); }

// crypto_auth_hmacsha256 reads exactly crypto_auth_hmacsha256_KEYBYTES bytes of key, so any secret
// passed here must be at least that long; a longer one is cut to its first 32 bytes.
std::string Signature(std::string_view signing_input, std::string_view secret = kSecret) {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(signing_input.data()),
                         signing_input.size(),
                         reinterpret_cast<const unsigned char*>(secret.data()));
  // The 32-byte MAC becomes the third segment in the same base64url form as the other two.
  return Base64UrlEncode({reinterpret_cast<const char*>(mac), sizeof mac});
}

std::string Signed(std::string_view header_json, std::string_view payload_json,
                   std::string_view secret = kSecret) {
  // The signing input is the header segment, a dot and the payload segment; the signature over it
  // follows a second dot, giving the three-segment compact form.
  std::string input = Segment(header_json) + "." + Segment(payload_json);
  return input + "." + Signature(input, secret);
}

constexpr std::string_view kHs256 = R"({"alg":"HS256","typ":"JWT"})";
// `exp` is kNow + 60, so the token is live at kNow; `aal` has no field of its own and is expected
// to come back in `other`.
const std::string kUserPayload =
    R"({"sub":"8d0c6a4e-1111-4222-8333-944445555666","role":"authenticated","aud":"authenticated",)"
    R"("email":"ada@example.test","session_id":"s-1","iat":1699999000,"exp":)" +
    std::to_string(kNow + 60) + R"(,"aal":"aal1"})";

// Re-encodes every segment of a canonical token with `=` padding.
std::string Padded(const std::string& token) {
  std::string result;
  size_t start = 0;
  while (true) {
    size_t dot = token.find('.', start);
    // When no dot is left, substr with npos as its length takes the rest of the token, the last
    // segment.
    std::string segment = token.substr(start, dot == std::string::npos ? dot : dot - start);
    // Pads each segment to a multiple of four: a 10-character segment gets (4 - 2) % 4 = 2 `=`,
    // while an 8-character one gets (4 - 0) % 4 = 0, the outer modulo keeping it unchanged.
    result += segment + std::string((4 - segment.size() % 4) % 4, '=');
    if (dot == std::string::npos) return result;
    result += '.';
    start = dot + 1;
  }
}

// One token that must be refused, with the error kind and a substring its message must contain.
struct RejectCase {
  std::string name;
  std::string token;
  TokenError::Kind kind;
  std::string message;  // expected substring
};

// gtest prints the parameter through this, so a failing case shows its name instead of the whole
// token.
void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

class JwtRejectTest : public ::testing::TestWithParam<RejectCase> {};

// The error message is streamed on failure so a wrong substring shows what was actually said.
TEST_P(JwtRejectTest, IsRefused) {
  FakeClock clock(kNow * 1000);
  auto result = VerifyAccessToken(GetParam().token, kSecret, clock);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, GetParam().kind);
  EXPECT_NE(result.error().message.find(GetParam().message), std::string::npos)
      << result.error().message;
}

std::vector<RejectCase> RejectCases() {
  using Kind = TokenError::Kind;
  // `valid` supplies pieces for the forged cases; header_and_payload is it without the last dot
  // and signature.
  const std::string valid = Signed(kHs256, kUserPayload);
  const std::string header_and_payload = valid.substr(0, valid.rfind('.'));
  const std::string padded = Padded(Signed(kHs256, kUserPayload + " "));
  // Claim failures (expired, missing or ill-typed `exp`, non-string `sub`) are kClaimRejected;
  // signature, algorithm and format failures are kUnverifiable. "Expired" puts `exp` exactly at
  // kNow, the boundary; "TamperedPayload" keeps the valid signature over a changed payload;
  // "Empty" counts as one segment.
  return {
      {"Expired", Signed(kHs256, R"({"sub":"u","role":"authenticated","exp":1700000000})"),
       Kind::kClaimRejected, "JWT expired"},
      {"ExpiredLongAgo", Signed(kHs256, R"({"sub":"u","exp":1})"), Kind::kClaimRejected,
       "JWT expired"},
      {"NoExpiry", Signed(kHs256, R"({"sub":"u","role":"authenticated"})"), Kind::kClaimRejected,
       "exp"},
      {"ExpiryNotANumber", Signed(kHs256, R"({"sub":"u","exp":"never"})"), Kind::kClaimRejected,
       "exp"},
      {"SubjectNotAString", Signed(kHs256, R"({"sub":7,"exp":1800000000})"), Kind::kClaimRejected,
       "sub"},
      {"WrongSecret", Signed(kHs256, kUserPayload, "another secret of thirty-two byte"),
       Kind::kUnverifiable, "JWSInvalidSignature"},
      {"TamperedPayload",
       Segment(kHs256) + "." +
           Segment(R"({"sub":"someone-else","role":"authenticated","exp":1800000000})") +
           valid.substr(valid.rfind('.')),
       Kind::kUnverifiable, "JWSInvalidSignature"},
      {"TruncatedSignature", valid.substr(0, valid.size() - 2), Kind::kUnverifiable, "JWSError"},
      {"EmptySignature", header_and_payload + ".", Kind::kUnverifiable, "JWSError"},
      {"AlgNone", Segment(R"({"alg":"none"})") + "." + Segment(kUserPayload) + ".",
       Kind::kUnverifiable, "HS256"},
      {"AlgNoneSigned", Signed(R"({"alg":"none","typ":"JWT"})", kUserPayload), Kind::kUnverifiable,
       "HS256"},
      {"AlgHs512", Signed(R"({"alg":"HS512","typ":"JWT"})", kUserPayload), Kind::kUnverifiable,
       "HS256"},
      {"AlgRs256", Signed(R"({"alg":"RS256","typ":"JWT"})", kUserPayload), Kind::kUnverifiable,
       "HS256"},
      {"AlgMissing", Signed(R"({"typ":"JWT"})", kUserPayload), Kind::kUnverifiable, "HS256"},
      {"OneSegment", "abc", Kind::kUnverifiable, "got 1"},
      {"TwoSegments", header_and_payload, Kind::kUnverifiable, "got 2"},
      {"FourSegments", valid + ".x", Kind::kUnverifiable, "got 4"},
      {"Empty", "", Kind::kUnverifiable, "got 1"},
      {"HeaderNotJson", Segment("not json") + valid.substr(valid.find('.')), Kind::kUnverifiable,
       "CompactDecodeError"},
      {"PayloadAnArray", Signed(kHs256, R"(["sub","u"])"), Kind::kUnverifiable,
       "CompactDecodeError"},
      {"PaddedSegments", padded, Kind::kUnverifiable, "CompactDecodeError"},
      {"ForeignCharacter", "*" + valid, Kind::kUnverifiable, "CompactDecodeError"},
  };
}

// Case names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JwtRejectTest, ::testing::ValuesIn(RejectCases()),
                         [](const auto& info) { return info.param.name; });

// Each named claim lands in its field, and `other` keeps only the claims that have none.
TEST(JwtTest, AcceptsAValidTokenAndReturnsItsClaims) {
  FakeClock clock(kNow * 1000);
  auto claims = VerifyAccessToken(Signed(kHs256, kUserPayload), kSecret, clock);
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  EXPECT_EQ(claims->user_id, "8d0c6a4e-1111-4222-8333-944445555666");
  EXPECT_EQ(claims->role, "authenticated");
  EXPECT_EQ(claims->audience, "authenticated");
  EXPECT_EQ(claims->email, "ada@example.test");
  EXPECT_EQ(claims->session_id, "s-1");
  EXPECT_EQ(claims->issued_at, 1699999000);
  EXPECT_EQ(claims->expires_at, kNow + 60);
  EXPECT_EQ(claims->other, (boost::json::object{{"aal", "aal1"}}));
}

// Valid one second before `exp` and refused at `exp` itself, so a token is live only while now <
// exp.
TEST(JwtTest, ExpiresExactlyAtExp) {
  FakeClock clock((kNow + 59) * 1000);
  const std::string token = Signed(kHs256, kUserPayload);
  EXPECT_TRUE(VerifyAccessToken(token, kSecret, clock).ok());
  clock.Set((kNow + 60) * 1000);
  auto expired = VerifyAccessToken(token, kSecret, clock);
  ASSERT_FALSE(expired.ok());
  EXPECT_EQ(expired.error().kind, TokenError::Kind::kClaimRejected);
}

// The widely published HS256 example: a secret that is not 32 bytes long, and no `exp`, so the
// signature verifies and only the claim check refuses it.
TEST(JwtTest, VerifiesTheSignatureOfAPublishedExampleWithAShortSecret) {
  FakeClock clock(kNow * 1000);
  auto result = VerifyAccessToken(
      "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
      "eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ."
      "SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c",
      "your-256-bit-secret", clock);
  // A kClaimRejected refusal rather than kUnverifiable shows the signature was accepted and only
  // the claims failed.
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, TokenError::Kind::kClaimRejected);
}

TEST(JwtTest, MintedTokensAreUnpaddedSignedAndRoundTrip) {
  // `other` also carries a `sub` that conflicts with user_id; the checks below expect user_id to
  // stay "u-1" and `sub` to be dropped from `other`.
  AccessTokenClaims claims{.user_id = "u-1",
                           .role = "authenticated",
                           .audience = "authenticated",
                           .email = "ada@example.test",
                           .session_id = "s-9",
                           .issued_at = kNow,
                           .expires_at = kNow + kAccessTokenLifetimeSeconds,
                           .other = {{"aal", "aal1"}, {"sub", "ignored: the field wins"}}};
  const std::string token = MintAccessToken(claims, kSecret);

  // No `=` anywhere: minted segments are unpadded, as the verifier requires (see PaddedSegments).
  EXPECT_EQ(token.find('='), std::string::npos);
  const std::string input = token.substr(0, token.rfind('.'));
  // The minted signature must equal the independent HMAC of the first two segments.
  EXPECT_EQ(token.substr(token.rfind('.') + 1), Signature(input));
  // The minted header must decode to exactly the kHs256 text.
  EXPECT_EQ(*Base64UrlDecode(input.substr(0, input.find('.'))), kHs256);

  FakeClock clock(kNow * 1000);
  auto verified = VerifyAccessToken(token, kSecret, clock);
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_EQ(verified->user_id, "u-1");
  EXPECT_EQ(verified->email, "ada@example.test");
  EXPECT_EQ(verified->session_id, "s-9");
  EXPECT_EQ(verified->issued_at, kNow);
  // expires_at was set from kAccessTokenLifetimeSeconds, so this also pins that lifetime at 3600
  // seconds.
  EXPECT_EQ(verified->expires_at, kNow + 3600);
  EXPECT_EQ(verified->other, (boost::json::object{{"aal", "aal1"}}));
}

}  // namespace
}  // namespace lumeric::auth
