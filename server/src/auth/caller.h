// Who is making a request, as established from its bearer token. Produced by the HTTP edge from
// the token check; read by every service to apply access rules. Holds no secrets.
#pragma once

#include <string>

namespace lumeric {

struct Caller {
  enum class Role {
    kAnonymous,      // the publishable key, or no bearer at all
    kAuthenticated,  // a valid user access token
    kService,        // the server's own work (procedures, functions); bypasses access rules
  };
  Role role = Role::kAnonymous;
  std::string user_id;     // uuid of the account; empty unless kAuthenticated
  std::string email;       // from the token's claims; may be empty
  std::string session_id;  // refresh-token family of the access token; may be empty

  bool signed_in() const { return role == Role::kAuthenticated; }
};

}  // namespace lumeric
