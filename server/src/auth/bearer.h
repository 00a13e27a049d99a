// Who a request comes from, decided from its `Authorization` and `apikey` headers: the
// publishable key means the anonymous role, a valid user access token means that user. Owns that
// decision and its REST errors; not the token format (jwt.h) nor what a caller may do (rest/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "auth/caller.h"
#include "auth/secrets.h"
#include "common/api_error.h"
#include "common/clock.h"
#include "common/lru_cache.h"
#include "common/status.h"

namespace lumeric::auth {

// The user tokens already verified, each with its caller and expiry: a bearer's next requests
// skip the base64, the JSON and the HMAC. Only tokens that verified are kept, so a token is
// never accepted here that would not verify. Thread-safe.
class VerifiedTokens {
 public:
  struct Entry {
    Caller caller;
    int64_t expires_at = 0;  // Unix seconds
  };

  explicit VerifiedTokens(std::size_t capacity = 1024) : entries_(capacity) {}

  std::optional<Entry> Find(std::string_view token);
  void Add(std::string_view token, Entry entry);

 private:
  std::mutex mutex_;
  LruCache<Entry> entries_;
};

// - `Bearer <publishable key>`, or no Authorization with the publishable key (or nothing) as
//   apikey → an anonymous caller;
// - `Bearer <token>` whose token verifies and has role `authenticated` and a subject → that user.
// Errors: PGRST301 for a token that cannot be verified (malformed, other algorithm, bad
// signature), for another scheme than Bearer and for a wrong apikey; PGRST303 for an expired
// token or one with another role or no subject. Keys are compared in constant time. Users'
// tokens are looked up in, and added to, `verified`.
Result<Caller, ApiError> CallerFromBearer(std::string_view authorization_header,
                                          std::string_view apikey_header, const Secrets& secrets,
                                          VerifiedTokens& verified, const Clock& clock);

}  // namespace lumeric::auth
