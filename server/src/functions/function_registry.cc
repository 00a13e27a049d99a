#include "functions/function_registry.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <condition_variable>
#include <exception>
#include <thread>

namespace lumeric::functions {

namespace {

namespace json = boost::json;

// Where a handler's thread leaves its result for whoever still waits.
struct Completion {
  std::mutex mutex;
  std::condition_variable finished;
  std::optional<FunctionResult> result;
};

FunctionResult RunGuarded(const ServerFunction& function, const FunctionRequest& request) {
  try {
    return function.run(request);
  } catch (const std::exception&) {
    // A bug below; the caller still gets the protocol's error shape.
    return FunctionError{500, "The function failed"};
  }
}

}  // namespace

struct FunctionRegistry::Overrun {
  std::shared_ptr<Completion> completion;
  std::thread thread;
};

FunctionReply JsonReply(const json::value& body) {
  return {.status = 200, .body = json::serialize(body)};
}

FunctionReply ErrorReply(const FunctionError& error) {
  return {.status = error.status, .body = json::serialize(json::object{{"error", error.message}})};
}

Result<json::object, FunctionError> JsonObjectBody(const FunctionRequest& request) {
  boost::system::error_code error;
  json::value body = json::parse(request.body, error);
  if (error || !body.is_object()) return FunctionError{400, "The body must be a JSON object"};
  return std::move(body.get_object());
}

std::optional<std::string_view> StringMember(const json::object& object, std::string_view key) {
  const json::value* member = object.if_contains(key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return std::string_view(member->get_string());
}

FunctionRegistry::FunctionRegistry(std::chrono::milliseconds time_limit)
    : time_limit_(time_limit) {}

FunctionRegistry::~FunctionRegistry() {
  std::lock_guard lock(overruns_mutex_);
  for (auto& overrun : overruns_) overrun->thread.join();
}

void FunctionRegistry::Register(ServerFunction function) {
  std::string name = function.name;
  functions_.insert_or_assign(std::move(name), std::move(function));
}

FunctionReply FunctionRegistry::Call(std::string_view name, FunctionRequest request) const {
  {
    // Handlers that overran have finished by now, mostly: their threads are joined here.
    std::lock_guard lock(overruns_mutex_);
    std::erase_if(overruns_, [](const std::unique_ptr<Overrun>& overrun) {
      std::lock_guard done(overrun->completion->mutex);
      if (!overrun->completion->result) return false;
      overrun->thread.join();
      return true;
    });
  }
  const auto found = functions_.find(name);
  if (found == functions_.end()) return ErrorReply({404, "Function not found"});
  const ServerFunction& function = found->second;
  if (function.access == FunctionAccess::kSignedIn && !request.caller.signed_in()) {
    return ErrorReply({401, "Sign in to use this function"});
  }

  const auto deadline = std::chrono::steady_clock::now() + time_limit_;
  request.deadline = deadline;
  auto completion = std::make_shared<Completion>();
  std::thread thread([completion, &function, request = std::move(request)] {
    FunctionResult result = RunGuarded(function, request);
    std::lock_guard lock(completion->mutex);
    completion->result.emplace(std::move(result));
    completion->finished.notify_all();
  });

  std::unique_lock lock(completion->mutex);
  if (!completion->finished.wait_until(lock, deadline,
                                       [&] { return completion->result.has_value(); })) {
    lock.unlock();
    std::lock_guard overruns(overruns_mutex_);
    overruns_.push_back(std::make_unique<Overrun>(Overrun{completion, std::move(thread)}));
    return ErrorReply({504, "The function did not finish in time"});
  }
  FunctionResult result = std::move(*completion->result);
  lock.unlock();
  thread.join();
  return result.ok() ? std::move(result).value() : ErrorReply(result.error());
}

}  // namespace lumeric::functions
