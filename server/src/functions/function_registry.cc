/*
 * Runs each registered handler on a thread of its own and makes the calling thread wait for that
 * thread's result until the deadline passes, Stop is called or the handler returns. Call checks
 * access and the per-function limits under mutex_, records a Running entry, and then waits on that
 * entry's Completion; the handler thread touches only the Completion. An entry whose caller gave
 * up stays in running_ until a later Call or the destructor finds it finished and joins it. Locks
 * are taken mutex_ first and a Completion's mutex second, and no code path holds a Completion's
 * mutex while taking mutex_.
 */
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
  // Empty until the handler returns; the caller that still waits moves the value out.
  std::optional<FunctionResult> result;
};

// Turns a std::exception from the handler into a 500, so the thread still stores a result and the
// waiting caller is answered.
FunctionResult RunGuarded(const ServerFunction& function, const FunctionRequest& request) {
  try {
    return function.run(request);
  } catch (const std::exception&) {
    // A bug below; the caller still gets the protocol's error shape.
    return FunctionError{500, "The function failed"};
  }
}

}  // namespace

// One call's bookkeeping, owned by running_; abandoned is read and written only under the
// registry's mutex_, and the other fields are set before the thread starts.
struct FunctionRegistry::Running {
  std::string function;
  std::string user_id;
  std::stop_source stop;
  std::shared_ptr<Completion> completion;
  std::thread thread;
  bool abandoned = false;  // its caller was answered without the result

  // True once a result is stored, whether or not anyone still waits for it.
  bool finished() const {
    std::lock_guard lock(completion->mutex);
    return completion->result.has_value();
  }
};

FunctionReply JsonReply(const json::value& body) {
  return {.status = 200, .body = json::serialize(body)};
}

FunctionReply ErrorReply(const FunctionError& error) {
  return {.status = error.status, .body = json::serialize(json::object{{"error", error.message}})};
}

// Parses with an error code instead of exceptions; valid JSON that is not an object, such as [],
// is refused just like a syntax error.
Result<json::object, FunctionError> JsonObjectBody(const FunctionRequest& request) {
  boost::system::error_code error;
  json::value body = json::parse(request.body, error);
  if (error || !body.is_object()) return FunctionError{400, "The body must be a JSON object"};
  return std::move(body.get_object());
}

// The view points into the object's storage, so it is valid only while the object lives and that
// member is unchanged.
std::optional<std::string_view> StringMember(const json::object& object, std::string_view key) {
  const json::value* member = object.if_contains(key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return std::string_view(member->get_string());
}

FunctionRegistry::FunctionRegistry(std::chrono::milliseconds time_limit)
    : time_limit_(time_limit) {}

// Handler threads take only their own Completion's mutex, so joining them while holding mutex_
// cannot block them.
FunctionRegistry::~FunctionRegistry() {
  Stop();
  std::lock_guard lock(mutex_);
  for (auto& running : running_) running->thread.join();
}

void FunctionRegistry::Register(ServerFunction function) {
  // Copied first because the function is moved in the same call, and the order in which arguments
  // are evaluated is unspecified.
  std::string name = function.name;
  functions_.insert_or_assign(std::move(name), std::move(function));
}

void FunctionRegistry::Stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  for (auto& running : running_) {
    running->stop.request_stop();
    // Notifying under the Completion's mutex means a waiting caller either sees stop_requested
    // when it checks its predicate or is already asleep and gets this wakeup.
    std::lock_guard waiting(running->completion->mutex);
    running->completion->finished.notify_all();
  }
}

FunctionReply FunctionRegistry::Call(std::string_view name, FunctionRequest request) const {
  const auto found = functions_.find(name);
  if (found == functions_.end()) return ErrorReply({404, "Function not found"});
  const ServerFunction& function = found->second;
  if (function.access == FunctionAccess::kSignedIn && !request.caller.signed_in()) {
    return ErrorReply({401, "Sign in to use this function"});
  }

  // Taken before mutex_ is locked, so time spent waiting for the lock counts against the limit.
  const auto deadline = std::chrono::steady_clock::now() + time_limit_;
  Running* call = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Reaps calls whose caller gave up and whose handler has since finished; their join returns at
    // once.
    std::erase_if(running_, [](const std::unique_ptr<Running>& running) {
      if (!running->abandoned || !running->finished()) return false;
      running->thread.join();
      return true;
    });
    if (stopping_) return ErrorReply({503, "The server is stopping; try again in a moment"});
    int mine = 0;
    int everyone = 0;
    // Only unfinished calls of this same function count, including abandoned ones that still run.
    for (const auto& running : running_) {
      if (running->function != function.name || running->finished()) continue;
      ++everyone;
      mine += running->user_id == request.caller.user_id;
    }
    // Example: with per_user 1, one unfinished call by the same user gives mine 1, so this call
    // gets 429.
    if (function.limit.per_user > 0 && mine >= function.limit.per_user) {
      return ErrorReply({429, "You have too many of these running; try again when one is done"});
    }
    if (function.limit.total > 0 && everyone >= function.limit.total) {
      return ErrorReply({503, "The server is busy; try again in a minute"});
    }
    auto running = std::make_unique<Running>();
    running->function = function.name;
    running->user_id = request.caller.user_id;
    running->completion = std::make_shared<Completion>();
    request.deadline = deadline;
    request.stop = running->stop.get_token();
    // The thread refers to the map's ServerFunction, not a copy, and owns the request; it stores
    // the result and notifies under the Completion's mutex.
    running->thread = std::thread(
        [completion = running->completion, &function, request = std::move(request)] {
          FunctionResult result = RunGuarded(function, request);
          std::lock_guard done(completion->mutex);
          completion->result.emplace(std::move(result));
          completion->finished.notify_all();
        });
    call = running.get();
    running_.push_back(std::move(running));
  }

  std::unique_lock lock(call->completion->mutex);
  const bool finished = call->completion->finished.wait_until(lock, deadline, [&] {
    return call->completion->result.has_value() || call->stop.stop_requested();
  });
  // finished with no result means Stop was requested; a false return means the deadline passed
  // first.
  if (!finished || !call->completion->result) {
    // Released before mutex_ is taken, keeping the mutex_-then-Completion order used by Stop and
    // the reaping; the opposite order could deadlock with them.
    lock.unlock();
    call->stop.request_stop();
    std::lock_guard registry(mutex_);
    // The entry stays in running_ and counts against the limits until its handler ends and a later
    // call or the destructor joins it.
    call->abandoned = true;
    return finished ? ErrorReply({503, "The server is stopping; try again in a moment"})
                    : ErrorReply({504, "The function did not finish in time"});
  }
  FunctionResult result = std::move(*call->completion->result);
  lock.unlock();
  {
    std::lock_guard registry(mutex_);
    // The result is already stored, so the thread has only to return and join is brief.
    call->thread.join();
    std::erase_if(running_, [&](const std::unique_ptr<Running>& running) {
      return running.get() == call;
    });
  }
  return result.ok() ? std::move(result).value() : ErrorReply(result.error());
}

}  // namespace lumeric::functions
