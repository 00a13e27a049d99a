// Server functions (`/functions/v1/<name>`): C++ handlers registered by name. Owns running one
// call: the access check, the time limit and the protocol's answer shapes (JSON, raw bytes, or a
// non-2xx `{"error": "..."}`). The caller comes from the bearer token at the HTTP edge, never
// from the body; what each function does is in its own file.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth/caller.h"
#include "common/status.h"

namespace lumeric::functions {

struct FunctionRequest {
  std::string method{};
  std::string content_type{};
  std::string body{};
  Caller caller{};
  std::string client_address{};  // the peer's IP address, for per-address limits
  // When the registry stops waiting; handlers bound outbound calls by it.
  std::chrono::steady_clock::time_point deadline{};
  // Asked once the caller no longer waits (past the deadline, or the server stops): long work
  // checks it and gives up.
  std::stop_token stop{};
};

struct FunctionReply {
  int status = 200;
  std::string content_type = "application/json";
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};
};

// A failure the caller may read: `message` is short and user-presentable (never a key, a
// provider's answer or a database message).
struct FunctionError {
  int status = 500;
  std::string message;
};

using FunctionResult = Result<FunctionReply, FunctionError>;

enum class FunctionAccess {
  kAnyone,    // the publishable key or no credentials at all
  kSignedIn,  // a user access token
};

// How many calls of one function may run at once (handlers past their time limit count until
// they end); beyond them a call is answered at once that the server is busy. 0: no limit.
struct ConcurrencyLimit {
  int per_user = 0;
  int total = 0;
};

struct ServerFunction {
  std::string name;
  FunctionAccess access = FunctionAccess::kSignedIn;
  // Runs on a thread of its own; may block (database work, outside services).
  std::function<FunctionResult(const FunctionRequest&)> run;
  ConcurrencyLimit limit{};
};

// A 200 answer with `body` as JSON.
FunctionReply JsonReply(const boost::json::value& body);
// `{"error": message}` with the error's status.
FunctionReply ErrorReply(const FunctionError& error);
// The body of `request` as a JSON object; 400 when it is not one.
Result<boost::json::object, FunctionError> JsonObjectBody(const FunctionRequest& request);
// The string member `key` of `object`; nullopt when absent, null or not a string.
std::optional<std::string_view> StringMember(const boost::json::object& object,
                                             std::string_view key);

// Each call runs on a thread of its own; past the time limit the caller gets 504, the handler is
// asked to stop and its late result is dropped.
class FunctionRegistry {
 public:
  explicit FunctionRegistry(std::chrono::milliseconds time_limit);
  FunctionRegistry(const FunctionRegistry&) = delete;
  FunctionRegistry& operator=(const FunctionRegistry&) = delete;
  // Stop(), then waits for every handler: what they use must outlive the registry.
  ~FunctionRegistry();

  void Register(ServerFunction function);

  // The answer of function `name` to `request` (whose deadline and stop token it sets): 404 for
  // an unknown name, 401 for an anonymous caller of a signed-in function, 429 when the caller's
  // or 503 when everyone's calls of it are at its limit, 504 when the handler overruns the time
  // limit, 503 once the registry stops, 500 when the handler throws. Blocking; thread-safe.
  FunctionReply Call(std::string_view name, FunctionRequest request) const;

  // Asks every running handler to stop and answers their callers at once; later calls get 503.
  // Does not wait for the handlers. Idempotent.
  void Stop();

 private:
  struct Running;

  std::chrono::milliseconds time_limit_;
  std::map<std::string, ServerFunction, std::less<>> functions_;
  mutable std::mutex mutex_;
  mutable bool stopping_ = false;
  // Every handler thread not yet joined: joined by its caller, or once finished by a later call
  // (or the destructor) when its caller gave up on it.
  mutable std::vector<std::unique_ptr<Running>> running_;
};

}  // namespace lumeric::functions
