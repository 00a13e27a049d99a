// The JSON of accounts on the wire (wire-protocol §5.2): the user object and the session (token
// answer) the client library reads. Owns the shape only; the values are the service's.
#pragma once

#include <boost/json/object.hpp>

#include "accounts/account.h"

namespace lumeric::accounts {

// `{"id","aud","role","email",…,"identities":[…],…}`; times left out while they are unset.
boost::json::object UserJson(const Account& account);

// `{"access_token","token_type":"bearer","expires_in","expires_at","refresh_token","user"}`.
boost::json::object SessionJson(const Session& session);

}  // namespace lumeric::accounts
