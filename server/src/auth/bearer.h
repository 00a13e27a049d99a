// Who a request comes from, decided from its `Authorization` and `apikey` headers: the
// publishable key means the anonymous role, a valid user access token means that user. Owns that
// decision and its REST errors; not the token format (jwt.h) nor what a caller may do (rest/).
#pragma once

#include <string_view>

#include "auth/caller.h"
#include "auth/clock.h"
#include "auth/secrets.h"
#include "common/status.h"
#include "rest/api_error.h"

namespace lumeric::auth {

// - `Bearer <publishable key>`, or no Authorization with the publishable key (or nothing) as
//   apikey → an anonymous caller;
// - `Bearer <token>` whose token verifies and has role `authenticated` and a subject → that user.
// Errors: PGRST301 for a token that cannot be verified (malformed, other algorithm, bad
// signature), for another scheme than Bearer and for a wrong apikey; PGRST303 for an expired
// token or one with another role or no subject. Keys are compared in constant time.
Result<Caller, rest::ApiError> CallerFromBearer(std::string_view authorization_header,
                                                std::string_view apikey_header,
                                                const Secrets& secrets, const Clock& clock);

}  // namespace lumeric::auth
