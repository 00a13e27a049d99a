/*
 * Exercises the registry through Call with handlers written inline: routing by exact name, access
 * checks, raw and error replies, the time limit, concurrency limits, Stop and the body helpers.
 * Blocking handlers are coordinated with promises and with a Blocker that spins until its stop
 * token is requested. Each test that waits for a stop polls for up to five seconds instead of
 * sleeping for a fixed time. Objects the handlers use are declared before the registry, so the
 * registry's destructor joins their threads while those objects still exist.
 */
#include "functions/function_registry.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <atomic>
#include <future>
#include <thread>
#include <stdexcept>

namespace lumeric::functions {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// A signed-in caller with a fixed user id, for functions that require kSignedIn.
Caller SignedIn() {
  Caller caller;
  caller.role = Caller::Role::kAuthenticated;
  caller.user_id = "11111111-1111-4111-8111-111111111111";
  return caller;
}

// Reads the message from an ErrorReply body.
std::string ErrorOf(const FunctionReply& reply) {
  return std::string(json::parse(reply.body).as_object().at("error").as_string());
}

TEST(FunctionRegistryTest, AnswersByNameAndAccess) {
  FunctionRegistry registry(5s);
  // Counts the handler's runs to prove that a refused call never reaches it.
  int runs = 0;
  registry.Register(
      {"whoami", FunctionAccess::kSignedIn, [&](const FunctionRequest& request) {
         ++runs;
         return FunctionResult(JsonReply(json::object{{"id", request.caller.user_id}}));
       }});
  // The explicit length 4 keeps the leading zero byte as part of the body.
  registry.Register({"bytes", FunctionAccess::kAnyone, [](const FunctionRequest&) {
                       return FunctionResult(
                           FunctionReply{.content_type = "application/octet-stream",
                                         .body = std::string("\0\x01PK", 4),
                                         .headers = {{"Content-Disposition", "attachment"}}});
                     }});
  registry.Register({"refuse", FunctionAccess::kAnyone, [](const FunctionRequest&) {
                       return FunctionResult(FunctionError{409, "Already there"});
                     }});
  // Its exception text must never reach the caller; Call returns only the generic 500 message.
  registry.Register(
      {"broken", FunctionAccess::kAnyone, [](const FunctionRequest&) -> FunctionResult {
         throw std::runtime_error("bug with a secret in it");
       }});

  const FunctionReply mine = registry.Call("whoami", {.caller = SignedIn()});
  EXPECT_EQ(mine.status, 200);
  EXPECT_EQ(mine.content_type, "application/json");
  EXPECT_EQ(json::parse(mine.body).as_object().at("id").as_string(), SignedIn().user_id);

  // An empty request carries a default Caller, which the registry treats as not signed in.
  const FunctionReply anonymous = registry.Call("whoami", {});
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(runs, 1);  // the handler never saw the anonymous call

  const FunctionReply bytes = registry.Call("bytes", {});
  EXPECT_EQ(bytes.status, 200);
  EXPECT_EQ(bytes.content_type, "application/octet-stream");
  EXPECT_EQ(bytes.body, std::string("\0\x01PK", 4));
  EXPECT_EQ(bytes.headers.at(0).first, "Content-Disposition");

  struct Failure {
    std::string name;
    int status;
    std::string error;
  };
  // The whoami/../bytes case shows that names are matched exactly, with no path resolution.
  for (const Failure& f :
       {Failure{"refuse", 409, "Already there"}, Failure{"broken", 500, "The function failed"},
        Failure{"missing", 404, "Function not found"},
        Failure{"whoami/../bytes", 404, "Function not found"}}) {
    const FunctionReply reply = registry.Call(f.name, {.caller = SignedIn()});
    EXPECT_EQ(reply.status, f.status) << f.name;
    EXPECT_EQ(reply.content_type, "application/json") << f.name;
    EXPECT_EQ(ErrorOf(reply), f.error) << f.name;
  }
}

// A handler past the time limit gets 504 at once; its late result is dropped, and the registry
// still waits for it before it goes.
TEST(FunctionRegistryTest, AnswersWithinTheTimeLimit) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Set on the handler thread and read only after the registry's destructor has joined that
  // thread.
  bool finished = false;
  {
    FunctionRegistry registry(50ms);
    registry.Register({"slow", FunctionAccess::kAnyone, [&](const FunctionRequest& request) {
                         // Checks that Call set the deadline to no more than the time limit from
                         // now.
                         EXPECT_LE(request.deadline, std::chrono::steady_clock::now() + 50ms);
                         released.wait();
                         finished = true;
                         return FunctionResult(JsonReply(json::object{{"late", true}}));
                       }});
    const FunctionReply reply = registry.Call("slow", {});
    EXPECT_EQ(reply.status, 504);
    EXPECT_EQ(ErrorOf(reply), "The function did not finish in time");
    // Released before the registry goes out of scope; this handler ignores its stop token, so the
    // destructor would otherwise wait forever.
    release.set_value();
  }
  // Proves that the destructor waited for the abandoned handler.
  EXPECT_TRUE(finished);
}

// A handler that runs until it is asked to stop, and says when it has started.
struct Blocker {
  std::promise<void> started;
  std::shared_future<void> running = started.get_future().share();
  std::atomic<int> stopped = 0;

  ServerFunction Function(std::string name, ConcurrencyLimit limit = {}) {
    return {std::move(name), FunctionAccess::kAnyone,
            [this](const FunctionRequest& request) {
              // Only the first run can satisfy the promise; later runs get future_error, which is
              // caught so that one Blocker can serve several calls.
              try {
                started.set_value();
              } catch (const std::future_error&) {
              }
              while (!request.stop.stop_requested()) std::this_thread::sleep_for(1ms);
              // Atomic because the handler thread increments it while the test reads it.
              ++stopped;
              return FunctionResult(FunctionError{503, "stopped"});
            },
            limit};
  }
};

TEST(FunctionRegistryTest, AHandlerPastItsTimeLimitIsAskedToStop) {
  Blocker blocker;
  FunctionRegistry registry(50ms);
  registry.Register(blocker.Function("endless"));
  EXPECT_EQ(registry.Call("endless", {}).status, 504);
  // Polls up to 500 times at 10 ms each, because the handler notices the stop only at its next 1
  // ms check.
  for (int i = 0; i < 500 && blocker.stopped == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(blocker.stopped, 1);
}

TEST(FunctionRegistryTest, CallsBeyondTheLimitAreAnsweredBusyAtOnce) {
  const struct {
    const char* name;
    ConcurrencyLimit limit;
    std::string second_user;
    int expected;  // 0: the call runs
  } kCases[] = {
      {"the same user over their limit", {.per_user = 1, .total = 0}, "u-1", 429},
      {"another user under theirs", {.per_user = 1, .total = 0}, "u-2", 0},
      {"anyone over the total", {.per_user = 0, .total = 1}, "u-2", 503},
  };
  // u-1 already has one export running, so per_user 1 refuses u-1 with 429 but admits u-2, while
  // total 1 refuses anyone with 503.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Blocker blocker;
    // At 5 s the exports stay well within the time limit, so their answers come from Stop and not
    // from a timeout.
    FunctionRegistry registry(5s);
    registry.Register(blocker.Function("export", c.limit));
    registry.Register({"quick", FunctionAccess::kAnyone, [&](const FunctionRequest&) {
                         return FunctionResult(JsonReply(json::object{}));
                       },
                       c.limit});
    Caller first;
    first.user_id = "u-1";
    std::future<FunctionReply> running =
        std::async(std::launch::async, [&] { return registry.Call("export", {.caller = first}); });
    // Waits until the first export is inside its handler, so it is already counted when the second
    // call arrives.
    blocker.running.wait();
    Caller second;
    second.user_id = c.second_user;
    std::future<FunctionReply> next =
        std::async(std::launch::async, [&] { return registry.Call("export", {.caller = second}); });
    EXPECT_EQ(registry.Call("quick", {.caller = second}).status, 200);  // limits are per function
    // A refusal comes at once; a call that runs waits for the stop below.
    const bool answered = next.wait_for(500ms) == std::future_status::ready;
    EXPECT_EQ(answered, c.expected != 0);
    // Answers the admitted calls with 503 and stops their handlers; a refused call was already
    // answered.
    registry.Stop();
    EXPECT_EQ(next.get().status, c.expected != 0 ? c.expected : 503);
    EXPECT_EQ(running.get().status, 503);
  }
}

TEST(FunctionRegistryTest, StopAnswersRunningCallsAndRefusesNewOnes) {
  Blocker blocker;
  // At 60 s, a timeout cannot be the source of the 503.
  FunctionRegistry registry(60s);
  registry.Register(blocker.Function("endless"));
  std::future<FunctionReply> running =
      std::async(std::launch::async, [&] { return registry.Call("endless", {}); });
  blocker.running.wait();
  registry.Stop();
  EXPECT_EQ(running.get().status, 503);
  // After Stop, every call is refused with 503 before any handler runs.
  EXPECT_EQ(registry.Call("endless", {}).status, 503);
  for (int i = 0; i < 500 && blocker.stopped == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(blocker.stopped, 1);
}

TEST(FunctionRegistryTest, ReadsJsonObjectBodies) {
  EXPECT_TRUE(JsonObjectBody({.body = R"({"a":"b"})"}).ok());
  // Each of these is either not JSON or JSON that is not an object.
  for (const char* body : {"", "[]", "\"text\"", "{", "{\"a\":1}x", "\xff"}) {
    auto parsed = JsonObjectBody({.body = body});
    ASSERT_FALSE(parsed.ok()) << body;
    EXPECT_EQ(parsed.error().status, 400) << body;
  }
  // n is a number and z is null; StringMember gives nullopt for both, just as for an absent key.
  const json::object object = json::parse(R"({"s":"x","n":1,"z":null})").as_object();
  EXPECT_EQ(StringMember(object, "s"), "x");
  EXPECT_EQ(StringMember(object, "n"), std::nullopt);
  EXPECT_EQ(StringMember(object, "z"), std::nullopt);
  EXPECT_EQ(StringMember(object, "missing"), std::nullopt);
}

}  // namespace
}  // namespace lumeric::functions
