/*
 * Resolves a request's caller in order. First the apikey header when there is no Authorization,
 * then the publishable key as bearer, then a cached verified token. Only after that does it run
 * full JWT verification, and a success is cached in `VerifiedTokens` under the exact token text.
 * Refusals are REST errors whose codes separate unverifiable tokens (PGRST301) from rejected
 * claims (PGRST303).
 */
#include "auth/bearer.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "auth/jwt.h"

namespace lumeric::auth {

namespace {

constexpr std::string_view kBearerScheme = "bearer ";

bool IsPublishableKey(std::string_view candidate, const Secrets& secrets) {
  const std::string& key = secrets.publishable_key;
  // The length check comes first because sodium_memcmp compares a fixed number of bytes from both
  // buffers.
  return candidate.size() == key.size() &&
         sodium_memcmp(candidate.data(), key.data(), key.size()) == 0;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

ApiError Refusal(std::string code, std::string message) {
  ApiError error;
  error.code = std::move(code);
  error.message = std::move(message);
  return error;
}

ApiError Unverifiable(std::string message) { return Refusal("PGRST301", std::move(message)); }

}  // namespace

std::optional<VerifiedTokens::Entry> VerifiedTokens::Find(std::string_view token) {
  std::lock_guard lock(mutex_);
  const Entry* entry = entries_.Find(token);
  if (entry == nullptr) return std::nullopt;
  return *entry;
}

void VerifiedTokens::Add(std::string_view token, Entry entry) {
  std::lock_guard lock(mutex_);
  // Two requests may verify the same token at once; the first entry stays and the later one is
  // dropped.
  if (entries_.Find(token) == nullptr) entries_.Insert(std::string(token), entry);
}

Result<Caller, ApiError> CallerFromBearer(std::string_view authorization_header,
                                          std::string_view apikey_header, const Secrets& secrets,
                                          VerifiedTokens& verified, const Clock& clock) {
  if (authorization_header.empty()) {
    if (apikey_header.empty() || IsPublishableKey(apikey_header, secrets)) return Caller{};
    return Unverifiable("Invalid API key");
  }
  // Once an Authorization header is present, the apikey header plays no further part.
  if (!StartsWithIgnoringCase(authorization_header, kBearerScheme)) {
    return Unverifiable("The Authorization header must use the Bearer scheme");
  }
  // The scheme comparison includes the space. So `Bearer` with no space is refused, and `Bearer `
  // leaves an empty token that fails verification.
  const std::string_view token = authorization_header.substr(kBearerScheme.size());
  if (IsPublishableKey(token, secrets)) return Caller{};
  if (auto known = verified.Find(token)) {
    // A cached entry skips the signature check but not the expiry, which is compared against the
    // clock on every request with the same `>=` as verification.
    if (clock.NowSeconds() >= known->expires_at) return Refusal("PGRST303", "JWT expired");
    return std::move(known->caller);
  }

  Result<AccessTokenClaims, TokenError> claims =
      VerifyAccessToken(token, secrets.jwt_secret, clock);
  if (!claims.ok()) {
    // The two kinds of token error map onto the two REST codes, and the token check's message is
    // kept.
    return Refusal(claims.error().kind == TokenError::Kind::kUnverifiable ? "PGRST301" : "PGRST303",
                   claims.error().message);
  }
  // Only user tokens are minted; a signed token claiming any other role (anon, service_role)
  // did not come from this server's sign-in.
  if (claims->role != "authenticated" || claims->user_id.empty()) {
    return Refusal("PGRST303", "JWT must name a user with the role authenticated");
  }
  Caller caller{.role = Caller::Role::kAuthenticated,
                .user_id = claims->user_id,
                .email = claims->email,
                .session_id = claims->session_id};
  verified.Add(token, {.caller = caller, .expires_at = claims->expires_at});
  return caller;
}

}  // namespace lumeric::auth
