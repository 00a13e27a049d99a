/*
 * Tests the captcha function and the gate on each database engine. They use a fake service that
 * records every outbound request and returns an answer the test sets, and a fake clock that starts
 * at kStart seconds. Each test registers the function with a secret that contains '&', a verify
 * URL and the hostname "app.example", calls it through the registry, and consumes passes through
 * the gate in a write transaction. Behaviour is observed only through replies, recorded requests
 * and what the gate can consume.
 */
#include "functions/captcha.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <vector>

#include "rest/testing/rest_test.h"

namespace lumeric::functions {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// In seconds; the fake clock takes milliseconds, hence the multiplications by 1000 wherever it is
// set.
constexpr int64_t kStart = 1'700'000'000;

// The captcha service: answers what the test sets and keeps what it was asked.
class FakeCaptchaService final : public OutboundHttp {
 public:
  // Post is const in the interface, so the recorded requests are mutable.
  Result<OutboundResponse> Post(const OutboundRequest& request) const override {
    requests.push_back(request);
    return answer;
  }
  mutable std::vector<OutboundRequest> requests;
  // The default answer meets every condition AskService checks: success true, the action "signup"
  // and the configured hostname.
  Result<OutboundResponse> answer =
      OutboundResponse{200, R"({"success":true,"action":"signup","hostname":"app.example"})"};
};

class CaptchaTest : public rest::testing::RestTest {
 protected:
  void SetUp() override {
    RestTest::SetUp();
    // On a skipped engine nothing is registered, since registering needs db().
    if (IsSkipped()) return;
    registry_.Register(TurnstileSiteverifyFunction(db(), service_, clock_,
                                                   {.secret = "s3cret&x",
                                                    .verify_url = "http://127.0.0.1:9/verify",
                                                    .hostname = "app.example"}));
  }

  // The body is built by concatenation, so a token must not contain quotes. The default address is
  // the one the tests expect passes for.
  FunctionReply Verify(const std::string& token, const std::string& address = "203.0.113.7") {
    return registry_.Call("turnstile-siteverify",
                          {.method = "POST",
                           .body = R"({"token":")" + token + R"(","action":"signup"})",
                           .client_address = address});
  }

  // True only for status 200 with success true; failures from Verdict are also 200, so the status
  // alone is not enough.
  static bool Passed(const FunctionReply& reply) {
    const json::value body = json::parse(reply.body);
    return reply.status == 200 && body.as_object().at("success").as_bool();
  }

  // Each call is its own write transaction, like a sign-up. A gate error fails the test and counts
  // as not consumed.
  bool Consume(const std::string& address, const std::string& token = "") {
    bool consumed = false;
    auto done = db().InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
      auto result = gate_.ConsumePass(tx, address, token);
      EXPECT_TRUE(result.ok()) << result.error().message();
      consumed = result.ok() && *result;
      return result.ok();
    });
    EXPECT_TRUE(done.ok());
    return consumed;
  }

  FakeCaptchaService service_;
  FakeClock clock_{kStart * 1000};
  CaptchaSignUpGate gate_{clock_};
  // The 5 s deadline is what caps the outbound timeout checked below.
  FunctionRegistry registry_{5s};
};

TEST_P(CaptchaTest, RecordsASingleUsePassForTheAddress) {
  const FunctionReply reply = Verify("token-1");
  ASSERT_TRUE(Passed(reply)) << reply.body;
  ASSERT_EQ(service_.requests.size(), 1u);
  EXPECT_EQ(service_.requests[0].url, "http://127.0.0.1:9/verify");
  EXPECT_EQ(service_.requests[0].content_type, "application/x-www-form-urlencoded");
  // The '&' in the secret is encoded as %26, and remoteip is appended because the call had a
  // client address.
  EXPECT_EQ(service_.requests[0].body, "secret=s3cret%26x&response=token-1&remoteip=203.0.113.7");
  EXPECT_LE(service_.requests[0].timeout, 5000ms);

  // Another address gets nothing, the right address gets the pass once, and a second consumption
  // finds it already stamped.
  EXPECT_FALSE(Consume("198.51.100.1"));
  EXPECT_TRUE(Consume("203.0.113.7"));
  EXPECT_FALSE(Consume("203.0.113.7"));
}

// A client that sends its token with sign-up gets the pass of that token, wherever from.
TEST_P(CaptchaTest, ASignUpWithTheTokenTakesThatPass) {
  ASSERT_TRUE(Passed(Verify("token-1")));
  ASSERT_TRUE(Passed(Verify("token-2")));
  // token-3 was never checked, so it has no pass, and because a token was given there is no
  // fallback to the address.
  EXPECT_FALSE(Consume("203.0.113.7", "token-3"));
  // The pass follows the token, even when it is consumed from a different address.
  EXPECT_TRUE(Consume("198.51.100.1", "token-2"));
  EXPECT_FALSE(Consume("203.0.113.7", "token-2"));
  // Without a token the gate falls back to the address; only token-1's pass is left.
  EXPECT_TRUE(Consume("203.0.113.7"));  // token-1's
  EXPECT_FALSE(Consume("203.0.113.7"));
}

TEST_P(CaptchaTest, PassesExpireAfterTenMinutes) {
  ASSERT_TRUE(Passed(Verify("token-1")));
  // 601 seconds later the row fails created_at > now − 600, since 1700000000 is not greater than
  // 1700000001.
  clock_.Set((kStart + 10 * 60 + 1) * 1000);
  EXPECT_FALSE(Consume("203.0.113.7"));
}

TEST_P(CaptchaTest, RefusesWhatTheServiceDoesNotVouchFor) {
  const std::vector<std::pair<std::string, std::string>> verdicts = {
      {"refused", R"({"success":false,"error-codes":["invalid-input-response"]})"},
      {"another action", R"({"success":true,"action":"login","hostname":"app.example"})"},
      {"another site", R"({"success":true,"action":"signup","hostname":"evil.example"})"},
      {"no verdict", R"({"action":"signup","hostname":"app.example"})"},
  };
  // Each verdict gets a fresh token, so the replay check never decides the outcome.
  int n = 0;
  for (const auto& [name, answer] : verdicts) {
    service_.answer = OutboundResponse{200, answer};
    const FunctionReply reply = Verify("token-" + std::to_string(++n));
    EXPECT_EQ(reply.status, 200) << name;
    EXPECT_FALSE(Passed(reply)) << name;
    EXPECT_EQ(json::parse(reply.body).as_object().at("error").as_string(),
              "Security verification failed. Please try again.")
        << name;
  }
  // No refused check left a pass behind.
  EXPECT_FALSE(Consume("203.0.113.7"));
}

TEST_P(CaptchaTest, ARepeatedTokenFailsWithoutAskingAgain) {
  ASSERT_TRUE(Passed(Verify("token-1")));
  // The replay is refused and the service is not asked a second time, while the first pass stays
  // consumable.
  EXPECT_FALSE(Passed(Verify("token-1")));
  EXPECT_EQ(service_.requests.size(), 1u);
  EXPECT_TRUE(Consume("203.0.113.7"));
  EXPECT_FALSE(Consume("203.0.113.7"));
}

TEST_P(CaptchaTest, LimitsChecksPerAddress) {
  // Even failed checks count toward the limit.
  service_.answer = OutboundResponse{200, R"({"success":false})"};
  for (int i = 0; i < kMaxCaptchaChecksPerAddress; ++i) {
    ASSERT_EQ(Verify("token-" + std::to_string(i)).status, 200) << i;
  }
  // The eleventh check within ten minutes from the same address.
  EXPECT_EQ(Verify("one-more").status, 429);
  // The limit is per address; another address is still served.
  EXPECT_EQ(Verify("elsewhere", "198.51.100.1").status, 200);
  clock_.Set((kStart + 10 * 60 + 1) * 1000);
  // Once the window has passed, the earlier checks no longer count.
  EXPECT_EQ(Verify("later").status, 200);
}

TEST_P(CaptchaTest, ReportsAServiceThatFails) {
  const std::vector<std::pair<std::string, Result<OutboundResponse>>> failures = {
      {"unreachable", Status(StatusCode::kUnavailable, "connection refused")},
      {"server error", OutboundResponse{500, R"({"success":true,"action":"signup"})"}},
      {"not JSON", OutboundResponse{200, "<html>"}},
  };
  int n = 0;
  for (const auto& [name, answer] : failures) {
    service_.answer = answer;
    const FunctionReply reply = Verify("token-" + std::to_string(++n));
    EXPECT_EQ(reply.status, 502) << name;
    // The underlying error text must not reach the reply.
    EXPECT_EQ(reply.body.find("connection refused"), std::string::npos) << name;
  }
  EXPECT_FALSE(Consume("203.0.113.7"));
}

TEST_P(CaptchaTest, WantsAToken) {
  // Missing, empty, non-string and non-JSON tokens are all 400, and the service is never asked.
  for (const char* body : {"{}", R"({"token":""})", R"({"token":7})", "not json"}) {
    EXPECT_EQ(registry_.Call("turnstile-siteverify", {.body = body}).status, 400) << body;
  }
  EXPECT_TRUE(service_.requests.empty());
}

// Without a secret there is no captcha: every check passes and nothing is asked or recorded.
TEST_P(CaptchaTest, PassesEverythingWhenNotConfigured) {
  FunctionRegistry open_registry(5s);
  open_registry.Register(TurnstileSiteverifyFunction(db(), service_, clock_, {}));
  // With settings left empty, even an empty body passes.
  const FunctionReply reply = open_registry.Call("turnstile-siteverify", {.body = ""});
  EXPECT_TRUE(Passed(reply)) << reply.body;
  EXPECT_TRUE(service_.requests.empty());
}

// Every test runs on both engines, named after the engine.
INSTANTIATE_TEST_SUITE_P(Engines, CaptchaTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::functions
