/*
 * Sends each parsed request to the handler for its path and puts CORS headers on every answer.
 * Handle sends OPTIONS to Preflight. Any other method walks a fixed route table and calls the
 * first entry that matches, then AddCorsHeaders runs on whatever came back, errors included. The
 * REST, storage and functions handlers first resolve the caller through CallerOf, which checks the
 * bearer token and apikey and, when a session check is configured, whether the session is still
 * live. A handler whose service is absent from RouterConfig answers as an invalid path. Refuse
 * gives requests that never reached a handler the same error shape and CORS step.
 */
#include "http/router.h"

#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <cctype>
#include <utility>

#include "auth/bearer.h"
#include "http/auth_error_table.h"
#include "http/error_table.h"
#include "http/log.h"

namespace lumeric::http {

namespace {

constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";
constexpr std::string_view kRestPrefix = "/rest/v1/";
constexpr std::string_view kStoragePrefix = "/storage/v1/";
constexpr std::string_view kFunctionsPrefix = "/functions/v1/";

// What the browser may send and read: the client library's headers (wire-protocol §8.1).
constexpr std::string_view kAllowedMethods = "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr std::string_view kAllowedHeaders =
    "authorization, apikey, x-client-info, content-type, accept, accept-profile, "
    "content-profile, prefer, range, x-supabase-api-version, x-upsert, cache-control, "
    "x-metadata, x-region, x-retry-count, traceparent, tracestate, baggage";
constexpr std::string_view kExposedHeaders =
    "Content-Range, X-Supabase-Api-Version, x-relay-error, Retry-After, Content-Disposition, "
    "Location";
constexpr std::string_view kPreflightMaxAgeSeconds = "86400";

// Names compare case-insensitively, byte by byte. The two-range std::equal is false when lengths
// differ, so "content-type" matches "Content-Type" but not "Content-Type-Extra".
bool HasHeader(const HttpResponse& response, std::string_view name) {
  return std::any_of(response.headers.begin(), response.headers.end(), [&](const auto& header) {
    return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                      [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                      });
  });
}

// The status comes from the error table, which also weighs whether the caller is signed in. The
// body is the error's JSON, so the content type is always JSON.
HttpResponse ErrorResponse(const ApiError& error, bool signed_in) {
  return {.status = HttpStatusForError(error, signed_in),
          .headers = {{"Content-Type", std::string(kJsonContentType)}},
          .body = ErrorBody(error)};
}

// Used for unmatched paths, for routes whose service is not configured, and for non-read requests
// to the client files.
ApiError InvalidPath() {
  ApiError error;
  error.code = kInvalidPathCode;
  error.message = "Invalid path specified in request URL";
  return error;
}

// RFC 6750: a refused bearer token is named in the challenge; quotes would end the parameter.
std::string BearerChallenge(std::string description) {
  // Double quotes would close the quoted error_description early, so each becomes a single quote:
  // a message `bad "kid"` turns into `bad 'kid'`.
  std::replace(description.begin(), description.end(), '"', '\'');
  return "Bearer error=\"invalid_token\", error_description=\"" + description + "\"";
}

}  // namespace

Router::Router(RouterConfig config, const rest::RestHandler& rest, const Clock& clock)
    : config_(std::move(config)), rest_(rest), clock_(clock) {}

HttpResponse Router::Handle(const HttpRequest& request) const {
  struct Route {
    std::string_view path;  // a prefix when it ends in `/`
    HttpResponse (Router::*handle)(const HttpRequest&) const;
  };
  // The client's files come last and take every other path.
  using accounts::AuthApi;
  // Order matters, because find_if takes the first match. The named /auth/v1 endpoints must
  // precede the "/auth/v1/" catch-all, and "/" must come last. Entries without a trailing slash
  // match only exactly, so "/auth/v1/token/x" falls through to the NotFound entry.
  static constexpr Route kRoutes[] = {
      {"/config.json", &Router::ClientConfig},
      {kRestPrefix, &Router::Rest},
      {"/auth/v1/signup", &Router::Auth<&AuthApi::SignUp>},
      {"/auth/v1/token", &Router::Auth<&AuthApi::Token>},
      {"/auth/v1/user", &Router::Auth<&AuthApi::User>},
      {"/auth/v1/logout", &Router::Auth<&AuthApi::Logout>},
      {"/auth/v1/recover", &Router::Auth<&AuthApi::Recover>},
      {"/auth/v1/verify", &Router::Auth<&AuthApi::Verify>},
      {"/auth/v1/resend", &Router::Auth<&AuthApi::Resend>},
      {"/auth/v1/settings", &Router::Auth<&AuthApi::Settings>},
      {"/auth/v1/health", &Router::Auth<&AuthApi::Health>},
      {"/auth/v1/", &Router::Auth<&AuthApi::NotFound>},
      {kStoragePrefix, &Router::Storage},
      {kFunctionsPrefix, &Router::Functions},
      {"/", &Router::Client},
  };

  HttpResponse response;
  // Preflight runs for any path, before the route table is consulted.
  if (request.method == "OPTIONS") {
    response = Preflight(request);
  } else {
    // "/rest/v1/books" matches the kRestPrefix entry by prefix, while "/config.json" must match
    // whole. "/" is a prefix of every path that starts with a slash, so the end iterator is
    // reached only for a path that does not.
    auto route = std::find_if(std::begin(kRoutes), std::end(kRoutes), [&](const Route& r) {
      return r.path.ends_with('/') ? request.path.starts_with(r.path) : request.path == r.path;
    });
    response = route == std::end(kRoutes) ? ErrorResponse(InvalidPath(), false)
                                          : (this->*route->handle)(request);
  }
  // Added after the handler, so an error answer is still readable by the browser that asked.
  AddCorsHeaders(request, response);
  return response;
}

HttpResponse Router::Refuse(const HttpRequest& request, const ApiError& error) const {
  // The caller is unknown here, so the error's status is chosen as for someone not signed in.
  HttpResponse response = ErrorResponse(error, false);
  AddCorsHeaders(request, response);
  return response;
}

// Browsers preflight every call of the client (it sends apikey and authorization), on every
// path and without credentials, so the answer needs no authentication.
HttpResponse Router::Preflight(const HttpRequest& request) const {
  // A non-empty requested header list is echoed back verbatim; otherwise the fixed list is sent.
  // Vary keeps caches from reusing one answer for a different request list.
  const std::string_view requested = request.Header("access-control-request-headers");
  return {.status = 204,
          .headers = {{"Access-Control-Allow-Methods", std::string(kAllowedMethods)},
                      {"Access-Control-Allow-Headers",
                       std::string(requested.empty() ? kAllowedHeaders : requested)},
                      {"Access-Control-Max-Age", std::string(kPreflightMaxAgeSeconds)},
                      {"Vary", "Access-Control-Request-Headers"}},
          .body = {}};
}

// Hands the client its project address and publishable key. no-store keeps a changed configuration
// from being served stale.
HttpResponse Router::ClientConfig(const HttpRequest&) const {
  return {
      .status = 200,
      .headers = {{"Content-Type", std::string(kJsonContentType)}, {"Cache-Control", "no-store"}},
      .body = boost::json::serialize(boost::json::object{
          {"projectUrl", config_.project_url},
          {"publishableKey", config_.secrets.publishable_key},
      })};
}

// verified_tokens_ is a cache shared across calls, which is why it is mutable in this const
// method. The session is checked only when the token was accepted and a session check exists. A
// failed check gives XX000, and an ended session gives PGRST303.
Result<Caller, ApiError> Router::CallerOf(const HttpRequest& request) const {
  Result<Caller, ApiError> caller =
      auth::CallerFromBearer(request.Header("authorization"), request.Header("apikey"),
                             config_.secrets, verified_tokens_, clock_);
  if (!caller.ok() || config_.sessions == nullptr) return caller;
  Result<bool> live = config_.sessions->IsLive(*caller);
  if (!live.ok()) {
    return ApiError{"XX000", "The session could not be checked", std::nullopt, std::nullopt};
  }
  if (!*live) {
    return ApiError{"PGRST303", "JWT session has ended", std::nullopt, std::nullopt};
  }
  return caller;
}

HttpResponse Router::Rest(const HttpRequest& request) const {
  Result<Caller, ApiError> caller = CallerOf(request);
  if (!caller.ok()) {
    HttpResponse response = ErrorResponse(caller.error(), false);
    // A refused caller gets the bearer challenge carrying the same message as the error body.
    response.headers.emplace_back("WWW-Authenticate", BearerChallenge(caller.error().message));
    return response;
  }
  // Reads take the schema from accept-profile and writes from content-profile. The path loses its
  // prefix, so "/rest/v1/books" reaches the handler as "books".
  const bool reads = request.method == "GET" || request.method == "HEAD";
  rest::RestCall call{
      .method = request.method,
      .path = request.path.substr(kRestPrefix.size()),
      .query = request.query,
      .prefer = std::string(request.Header("prefer")),
      .accept = std::string(request.Header("accept")),
      .profile = std::string(request.Header(reads ? "accept-profile" : "content-profile")),
      .body = request.body,
      .caller = std::move(caller).value(),
  };
  Result<rest::RestReply, ApiError> reply = rest_.Handle(call);
  // The caller's signed-in state lets the error table pick a different status for anonymous and
  // signed-in callers.
  if (!reply.ok()) return ErrorResponse(reply.error(), call.caller.signed_in());
  // Runs only after a successful write and before the answer is built, so the response waits for
  // it. A failed write or any read skips it.
  if (!reads && config_.after_rest_write) config_.after_rest_write();

  HttpResponse response{.status = reply->status,
                        .headers = std::move(reply->headers),
                        .body = std::move(reply->body)};
  // A JSON content type is added only when there is a body and the REST reply did not already set
  // one, in any letter case.
  if (!response.body.empty() && !HasHeader(response, "content-type")) {
    response.headers.emplace_back("Content-Type", kJsonContentType);
  }
  return response;
}

// One instantiation per route entry; `endpoint` is the AuthApi member each one calls. Errors go
// through the accounts error table rather than the general one.
template <accounts::AuthApi::Endpoint endpoint>
HttpResponse Router::Auth(const HttpRequest& request) const {
  if (config_.accounts == nullptr) return ErrorResponse(InvalidPath(), false);
  const accounts::AuthCall call{.method = request.method,
                                .query = request.query,
                                .body = request.body,
                                .authorization = std::string(request.Header("authorization")),
                                .remote_address = request.remote_address};
  Result<accounts::AuthReply, accounts::AccountError> reply = (config_.accounts->*endpoint)(call);
  // Location is added only when the reply names a redirect target.
  if (!reply.ok()) return AccountErrorResponse(reply.error());
  // Answers carry tokens: no cache may keep them.
  HttpResponse response{.status = reply->status,
                        .headers = {{"Cache-Control", "no-store"}},
                        .body = std::move(reply->body)};
  if (!response.body.empty()) response.headers.emplace_back("Content-Type", kJsonContentType);
  if (!reply->location.empty()) response.headers.emplace_back("Location", reply->location);
  return response;
}

// Storage answers a refused caller with its own unauthenticated error reply, not the general error
// table, so storage clients see storage-shaped errors. A non-empty log note is written to stderr.
HttpResponse Router::Storage(const HttpRequest& request) const {
  if (config_.storage == nullptr) return ErrorResponse(InvalidPath(), false);
  Result<Caller, ApiError> caller = CallerOf(request);
  storage::StorageReply reply =
      caller.ok()
          ? config_.storage->Handle({.method = request.method,
                                     .path = request.path.substr(kStoragePrefix.size()),
                                     .encoded_path = request.encoded_path,
                                     .query = request.query,
                                     .content_type = std::string(request.Header("content-type")),
                                     .upsert = std::string(request.Header("x-upsert")),
                                     .cache_control = std::string(request.Header("cache-control")),
                                     .body = request.body,
                                     .caller = std::move(caller).value()})
          : storage::StorageEndpoint::ErrorReply(
                {storage::StorageErrorCode::kUnauthenticated, caller.error().message});
  if (!reply.log_note.empty()) LogLine(stderr, "lumeric-server: storage: " + reply.log_note);
  return {
      .status = reply.status, .headers = std::move(reply.headers), .body = std::move(reply.body)};
}

HttpResponse Router::Client(const HttpRequest& request) const {
  const bool reads = request.method == "GET" || request.method == "HEAD";
  // Only GET and HEAD reach the client files; any other method on a non-API path is an invalid
  // path.
  if (config_.client == nullptr || !reads) return ErrorResponse(InvalidPath(), false);
  return config_.client->Serve(request.path);
}

// The path after the prefix names the function. A refused caller becomes a 401 function error
// reply. The reply's content type is always appended, even when it is empty.
HttpResponse Router::Functions(const HttpRequest& request) const {
  if (config_.functions == nullptr) return ErrorResponse(InvalidPath(), false);
  Result<Caller, ApiError> caller = CallerOf(request);
  functions::FunctionReply reply =
      caller.ok()
          ? config_.functions->Call(request.path.substr(kFunctionsPrefix.size()),
                                    {.method = request.method,
                                     .content_type = std::string(request.Header("content-type")),
                                     .body = request.body,
                                     .caller = std::move(caller).value(),
                                     .client_address = request.remote_address})
          : functions::ErrorReply({401, caller.error().message});
  HttpResponse response{
      .status = reply.status, .headers = std::move(reply.headers), .body = std::move(reply.body)};
  response.headers.emplace_back("Content-Type", reply.content_type);
  return response;
}

// The origin must equal a configured entry exactly. A named origin is echoed with credentials
// allowed; every other origin, and a request with none, gets "*". Vary: Origin is sent only when a
// list exists, since only then does the answer differ by origin.
void Router::AddCorsHeaders(const HttpRequest& request, HttpResponse& response) const {
  const std::string_view origin = request.Header("origin");
  const bool named =
      !origin.empty() && std::find(config_.allowed_origins.begin(), config_.allowed_origins.end(),
                                   origin) != config_.allowed_origins.end();
  if (named) {
    // A configured origin is answered by name so that its pages may also send credentials.
    response.headers.emplace_back("Access-Control-Allow-Origin", origin);
    response.headers.emplace_back("Access-Control-Allow-Credentials", "true");
  } else {
    response.headers.emplace_back("Access-Control-Allow-Origin", "*");
  }
  if (!config_.allowed_origins.empty()) response.headers.emplace_back("Vary", "Origin");
  response.headers.emplace_back("Access-Control-Expose-Headers", kExposedHeaders);
}

}  // namespace lumeric::http
