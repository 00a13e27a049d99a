// The /auth/v1 endpoints as the client library calls them (wire-protocol §5): each reads its
// query and JSON body into the service's structs, calls AccountsService and writes the JSON, the
// empty answer or the redirect the library expects. Failures come back as AccountErrors, whose
// status and body the HTTP edge's table decides. Knows nothing of sockets, CORS or routing.
#pragma once

#include <string>

#include "accounts/account_error.h"
#include "accounts/accounts_service.h"

namespace lumeric::accounts {

// One request to an accounts endpoint, as the router hands it over.
struct AuthCall {
  std::string method{};
  std::string query{};  // raw, still form-encoded
  std::string body{};
  std::string authorization{};   // the Authorization header
  std::string remote_address{};  // the peer's IP address
};

struct AuthReply {
  int status = 200;
  std::string body{};      // JSON; empty for 204 and for redirects
  std::string location{};  // the target of a redirect (303)
};

class AuthApi {
 public:
  // `service` must outlive the API.
  explicit AuthApi(AccountsService& service) : service_(service) {}

  using Answer = Result<AuthReply, AccountError>;
  using Endpoint = Answer (AuthApi::*)(const AuthCall&) const;

  // Every endpoint blocks (database work, password hashing): call it from a worker thread.
  Answer SignUp(const AuthCall& call) const;   // POST /signup
  Answer Token(const AuthCall& call) const;    // POST /token?grant_type=password|refresh_token
  Answer User(const AuthCall& call) const;     // GET, PUT /user
  Answer Logout(const AuthCall& call) const;   // POST /logout?scope=global|local|others
  Answer Recover(const AuthCall& call) const;  // POST /recover
  // GET /verify (a link from an e-mail: a redirect with the session or the error in the
  // fragment) and POST /verify (`token_hash` and `type`: the session as JSON).
  Answer Verify(const AuthCall& call) const;
  Answer Resend(const AuthCall& call) const;    // POST /resend
  Answer Settings(const AuthCall& call) const;  // GET /settings
  Answer Health(const AuthCall& call) const;    // GET /health
  Answer NotFound(const AuthCall& call) const;  // any other path under /auth/v1

 private:
  AccountsService& service_;
};

}  // namespace lumeric::accounts
