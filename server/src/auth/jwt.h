// HS256 access tokens in the compact form (three unpadded base64url segments): minting and
// verifying the signature, the algorithm and the expiry. Not who the bearer is (bearer.h decides
// that from the claims) and not where the secret comes from (secrets.h).
#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/status.h"

namespace lumeric::auth {

inline constexpr int64_t kAccessTokenLifetimeSeconds = 3600;

struct AccessTokenClaims {
  std::string user_id;     // sub
  std::string role;        // role: "authenticated" for users
  std::string audience;    // aud
  std::string email;       // email; omitted from the token when empty
  std::string session_id;  // session_id: the refresh-token family
  int64_t issued_at = 0;   // iat, Unix seconds
  int64_t expires_at = 0;  // exp, Unix seconds
  // Every other claim (aal, amr, phone, is_anonymous, app_metadata, user_metadata, iss, ...),
  // kept as JSON. When minting, a key here never replaces one of the fields above.
  boost::json::object other;
};

struct TokenError {
  enum class Kind {
    kUnverifiable,   // malformed, another algorithm than HS256, or a bad signature
    kClaimRejected,  // signed by us, but expired or lacking a claim the server relies on
  };
  Kind kind;
  std::string message;  // PostgREST's wording: "JWSError JWSInvalidSignature", "JWT expired", ...
};

// The signed token for `claims`. `secret`'s bytes are the HMAC key.
std::string MintAccessToken(const AccessTokenClaims& claims, std::string_view secret);

// The claims of `token` when it is an HS256 token signed with `secret` whose `exp` lies after
// `clock`'s now. Signatures are compared in constant time.
Result<AccessTokenClaims, TokenError> VerifyAccessToken(std::string_view token,
                                                        std::string_view secret,
                                                        const Clock& clock);

}  // namespace lumeric::auth
