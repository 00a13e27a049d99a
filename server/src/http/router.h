// The service's one route table and its thin handlers: CORS (preflight answers and the headers on
// every answer, errors included), `/config.json`, `/rest/v1/*` (bearer → caller → REST handler →
// reply, or the error through the error table), `/auth/v1/*` (one entry per accounts
// endpoint, errors through the accounts error table), `/storage/v1/*` and `/functions/v1/*`
// (bearer → caller → storage endpoint or function registry). Knows nothing of sockets; Handle
// blocks (the REST handler runs database work), so the server calls it on a worker thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "accounts/auth_api.h"
#include "auth/bearer.h"
#include "auth/secrets.h"
#include "auth/session_check.h"
#include "common/api_error.h"
#include "common/clock.h"
#include "functions/function_registry.h"
#include "http/client_files.h"
#include "http/http_message.h"
#include "rest/rest_engine.h"
#include "storage/storage_endpoint.h"

namespace lumeric::http {

struct RouterConfig {
  std::string project_url;  // the service's public address, handed out by /config.json
  std::vector<std::string> allowed_origins;  // answered by name (with credentials) instead of `*`
  auth::Secrets secrets;
  const accounts::AuthApi* accounts = nullptr;  // answers /auth/v1; none: those paths are not found
  const storage::StorageEndpoint* storage = nullptr;       // answers /storage/v1; likewise
  const functions::FunctionRegistry* functions = nullptr;  // answers /functions/v1; likewise
  const ClientFiles* client = nullptr;  // answers every other GET/HEAD; none: those are not found
  // Refuses users' tokens whose session has ended; none: every valid token is accepted.
  auth::SessionCheck* sessions = nullptr;
  // Runs after each REST call that wrote (its answer waits for it): the work a committed write
  // leaves to others, here removing the stored objects it released. None: nothing.
  std::function<void()> after_rest_write{};
};

class Router {
 public:
  // `rest` and `clock` must outlive the router.
  Router(RouterConfig config, const rest::RestHandler& rest, const Clock& clock);

  // The answer to `request`. Blocking; thread-safe.
  HttpResponse Handle(const HttpRequest& request) const;

  // The answer to a request refused before it was read whole (too large, malformed) or whose
  // handling failed unexpectedly: `error` through the error table, with the CORS headers of
  // `request`'s origin. Does not block.
  HttpResponse Refuse(const HttpRequest& request, const ApiError& error) const;

 private:
  // Who sends `request`, from its bearer token and apikey.
  Result<Caller, ApiError> CallerOf(const HttpRequest& request) const;
  HttpResponse Preflight(const HttpRequest& request) const;
  HttpResponse ClientConfig(const HttpRequest& request) const;
  HttpResponse Rest(const HttpRequest& request) const;
  // One /auth/v1 endpoint of the accounts API.
  template <accounts::AuthApi::Endpoint endpoint>
  HttpResponse Auth(const HttpRequest& request) const;
  HttpResponse Storage(const HttpRequest& request) const;
  HttpResponse Functions(const HttpRequest& request) const;
  HttpResponse Client(const HttpRequest& request) const;
  void AddCorsHeaders(const HttpRequest& request, HttpResponse& response) const;

  RouterConfig config_;
  const rest::RestHandler& rest_;
  const Clock& clock_;
  mutable auth::VerifiedTokens verified_tokens_;  // thread-safe
};

}  // namespace lumeric::http
