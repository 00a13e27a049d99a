/*
 * Builds and checks HS256 compact tokens. Minting serialises the claims under a fixed header and
 * appends an HMAC-SHA256 of the first two segments. Verification decodes all three segments, pins
 * the algorithm and compares the signature in constant time, and only then reads the claims and
 * checks expiry. Named claims move into fields, and the rest stays in `other`.
 */
#include "auth/jwt.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <optional>
#include <utility>

#include "auth/base64url.h"

namespace lumeric::auth {

namespace {

namespace json = boost::json;

using Signature = std::array<unsigned char, crypto_auth_hmacsha256_BYTES>;

// crypto_auth_hmacsha256() itself takes a fixed 32-byte key; the streaming form accepts a key
// of any length, which a secret given as a setting may have.
Signature Sign(std::string_view signing_input, std::string_view secret) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                              secret.size());
  crypto_auth_hmacsha256_update(
      &state, reinterpret_cast<const unsigned char*>(signing_input.data()), signing_input.size());
  Signature signature;
  crypto_auth_hmacsha256_final(&state, signature.data());
  return signature;
}

// Both helpers tag the message with the kind that CallerFromBearer maps to PGRST301 or PGRST303.
TokenError Unverifiable(std::string message) {
  return {TokenError::Kind::kUnverifiable, std::move(message)};
}

TokenError ClaimRejected(std::string message) {
  return {TokenError::Kind::kClaimRejected, std::move(message)};
}

// A segment's JSON object, or nullopt when it is not base64url-encoded JSON naming an object.
std::optional<json::object> DecodeObject(std::string_view segment) {
  std::optional<std::string> text = Base64UrlDecode(segment);
  if (!text) return std::nullopt;
  boost::system::error_code error;
  json::value value = json::parse(*text, error);
  if (error || !value.is_object()) return std::nullopt;
  // Header and payload must both be objects; a segment holding a JSON array or a number is refused
  // like bad base64.
  return std::move(value.as_object());
}

// NumericDate (RFC 7519): seconds, possibly fractional.
std::optional<int64_t> NumericDate(const json::value& value) {
  // Integers are taken as they are; a fractional date is truncated by the cast, e.g. 1700000060.9
  // becomes 1700000060.
  if (const int64_t* whole = value.if_int64()) return *whole;
  if (const uint64_t* large = value.if_uint64()) return static_cast<int64_t>(*large);
  if (const double* fractional = value.if_double()) return static_cast<int64_t>(*fractional);
  return std::nullopt;
}

// Moves the string claim `name` out of `payload` into `field`; absent or null leaves it empty.
bool TakeStringClaim(json::object& payload, std::string_view name, std::string& field) {
  auto found = payload.find(name);
  if (found == payload.end()) return true;
  if (const json::string* text = found->value().if_string()) {
    field.assign(text->data(), text->size());
  } else if (!found->value().is_null()) {
    return false;
  }
  payload.erase(found);
  return true;
}

Result<AccessTokenClaims, TokenError> ClaimsFromPayload(json::object payload) {
  AccessTokenClaims claims;
  for (auto [name, field] : {std::pair<std::string_view, std::string*>{"sub", &claims.user_id},
                             {"role", &claims.role},
                             {"aud", &claims.audience},
                             {"email", &claims.email},
                             {"session_id", &claims.session_id}}) {
    if (!TakeStringClaim(payload, name, *field)) {
      return ClaimRejected("JWT claim " + std::string(name) + " is not a string");
    }
  }
  // A token without `exp` would never expire; the server mints none, so none is accepted.
  auto exp = payload.find("exp");
  std::optional<int64_t> expires_at =
      exp == payload.end() ? std::nullopt : NumericDate(exp->value());
  if (!expires_at) return ClaimRejected("JWT claim exp missing or not a number");
  claims.expires_at = *expires_at;
  // exp and iat are erased once read, so `other` holds only claims without a field.
  payload.erase(exp);
  if (auto iat = payload.find("iat"); iat != payload.end()) {
    std::optional<int64_t> issued_at = NumericDate(iat->value());
    if (!issued_at) return ClaimRejected("JWT claim iat is not a number");
    claims.issued_at = *issued_at;
    payload.erase(iat);
  }
  // For example, {"sub":"u","exp":10,"aal":"aal1"} leaves only `aal` in `other`.
  claims.other = std::move(payload);
  return claims;
}

}  // namespace

std::string MintAccessToken(const AccessTokenClaims& claims, std::string_view secret) {
  // Starting from `other` and then assigning the named fields is what makes a field win over a
  // same-named key in `other`.
  json::object payload = claims.other;
  payload["sub"] = claims.user_id;
  payload["role"] = claims.role;
  payload["aud"] = claims.audience;
  // An empty email is left out rather than written as an empty string; the other named fields are
  // always written.
  if (!claims.email.empty()) payload["email"] = claims.email;
  payload["session_id"] = claims.session_id;
  payload["iat"] = claims.issued_at;
  payload["exp"] = claims.expires_at;
  std::string signing_input = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." +
                              Base64UrlEncode(json::serialize(payload));
  Signature signature = Sign(signing_input, secret);
  return signing_input + "." +
         Base64UrlEncode({reinterpret_cast<const char*>(signature.data()), signature.size()});
}

Result<AccessTokenClaims, TokenError> VerifyAccessToken(std::string_view token,
                                                        std::string_view secret,
                                                        const Clock& clock) {
  // Counting dots first gives a precise message: `a.b` has one dot and reports 2 parts.
  const auto dots = std::count(token.begin(), token.end(), '.');
  if (dots != 2) {
    return Unverifiable(
        "JWSError (CompactDecodeError Invalid number of parts: Expected 3 parts; got " +
        std::to_string(dots + 1) + ")");
  }
  const size_t first_dot = token.find('.');
  const size_t second_dot = token.find('.', first_dot + 1);
  // The signing input is the first two segments exactly as received, not re-encoded, because the
  // signature covers those bytes.
  std::string_view signing_input = token.substr(0, second_dot);
  std::optional<json::object> header = DecodeObject(token.substr(0, first_dot));
  std::optional<json::object> payload =
      DecodeObject(token.substr(first_dot + 1, second_dot - first_dot - 1));
  std::optional<std::string> signature = Base64UrlDecode(token.substr(second_dot + 1));
  // All three segments are decoded before any is judged, and any failure gets one shared message.
  if (!header || !payload || !signature) {
    return Unverifiable("JWSError (CompactDecodeError Invalid base64url or JSON in a segment)");
  }
  // The algorithm is fixed here, never taken from the token: `none` or an asymmetric algorithm
  // must not turn the secret into something else.
  const json::value* algorithm = header->if_contains("alg");
  if (algorithm == nullptr || !algorithm->is_string() || algorithm->get_string() != "HS256") {
    return Unverifiable("JWSError (JWSInvalidAlgorithm: only HS256 is accepted)");
  }
  Signature expected = Sign(signing_input, secret);
  // The size test comes before sodium_memcmp, which reads `expected.size()` bytes (32 for
  // HMAC-SHA256) from both buffers.
  if (signature->size() != expected.size() ||
      sodium_memcmp(signature->data(), expected.data(), expected.size()) != 0) {
    return Unverifiable("JWSError JWSInvalidSignature");
  }
  // Claims are read only after the signature holds, so a claim error always concerns a token
  // signed with this secret.
  Result<AccessTokenClaims, TokenError> claims = ClaimsFromPayload(std::move(*payload));
  // Expiry uses `>=`, so a token whose exp equals now is already refused. A claim error from
  // parsing is passed through unchanged.
  if (claims.ok() && clock.NowSeconds() >= claims->expires_at) {
    return ClaimRejected("JWT expired");
  }
  return claims;
}

}  // namespace lumeric::auth
