/*
 * Tests ChatModel against FakeEndpoint, an in-memory endpoint that records each request and
 * replays a set answer through the request's receive callback. Together they cover reading whole
 * and streamed bodies, timeout sizing against the deadline, wording of failures without the key,
 * and stopping mid-read. Each test sets `endpoint_.answer` before calling Ask, and the helper
 * builds a fresh model from the shared settings each time.
 */
#include "functions/chat_model.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <mutex>

namespace lumeric::functions {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;

// Planted in endpoint bodies and errors so the tests can check it never reaches a message or
// detail.
constexpr std::string_view kKey = "sk-secret-key-123";

// Answers every request with `answer`, handed to the receiver as an endpoint's stream would be.
class FakeEndpoint final : public OutboundHttp {
 public:
  // The body goes out in 5-byte pieces, splitting JSON and SSE lines mid-token, and stops as soon
  // as receive returns false. The returned body is empty, so the model must read only what it
  // received.
  Result<OutboundResponse> Post(const OutboundRequest& request) const override {
    std::lock_guard lock(mutex_);
    requests.push_back(request);
    if (!answer.ok()) return answer.error();
    for (size_t at = 0; at < answer->body.size(); at += 5) {
      if (!request.receive(std::string_view(answer->body).substr(at, 5))) break;
    }
    return OutboundResponse{.status = answer->status, .body = ""};
  }

  mutable std::mutex mutex_;
  mutable std::vector<OutboundRequest> requests;
  // Defaults to an empty 200 answer until a test sets one.
  Result<OutboundResponse> answer = OutboundResponse{200, ""};
};

class ChatModelTest : public ::testing::Test {
 protected:
  // The deadline is `left` from now, and the default stop token is never stopped.
  Result<ModelAnswer, ModelFailure> Ask(std::chrono::steady_clock::duration left = 60s) {
    const ChatModel model(endpoint_, settings_);
    return model.Ask({{"user", "Hello"}}, std::chrono::steady_clock::now() + left, {});
  }

  FakeEndpoint endpoint_;
  // The trailing slash in base_url checks that Joined yields a single '/' before chat/completions.
  ChatModelSettings settings_{.base_url = "http://127.0.0.1:9/v1/",
                              .model = "coach",
                              .api_key = std::string(kKey),
                              .time_limit = 20s,
                              .max_answer_tokens = 300};
};

TEST_F(ChatModelTest, AsksTheEndpointWithTheKeyAndReadsWholeAndStreamedAnswers) {
  const std::string whole =
      R"({"choices":[{"message":{"role":"assistant","content":"Whole."},"finish_reason":"stop"}]})";
  // Covers a role-only first delta, CRLF line ends, a keep-alive comment and the [DONE] marker.
  const std::string streamed =
      "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"
      "data: {\"choices\":[{\"delta\":{\"content\":\"Stre\"}}]}\r\n\r\n"
      ": keep-alive\n\n"
      "data: {\"choices\":[{\"delta\":{\"content\":\"amed.\"},\"finish_reason\":\"stop\"}]}\n\n"
      "data: [DONE]\n\n";
  // Content is null, so TextMember yields nothing and the refusal becomes the text, flagged
  // "refusal".
  const std::string refused =
      R"({"choices":[{"message":{"content":null,"refusal":"No."},"finish_reason":"stop"}]})";
  const std::string filtered =
      "data: {\"choices\":[{\"delta\":{\"content\":\"Cut\"},\"finish_reason\":\"content_filter\"}]}"
      "\n\ndata: [DONE]\n";
  struct Case {
    std::string body, text;
    std::vector<std::string> flags;
  };
  const Case cases[] = {{whole, "Whole.", {}},
                        {streamed, "Streamed.", {}},
                        {refused, "No.", {"refusal"}},
                        {filtered, "Cut", {"content_filter"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    endpoint_.answer = OutboundResponse{200, c.body};
    auto answer = Ask();
    ASSERT_TRUE(answer.ok()) << answer.error().detail;
    EXPECT_EQ(answer->text, c.text);
    EXPECT_EQ(answer->flags, c.flags);
  }
  // Only the last request is inspected; every case builds its request the same way.
  const OutboundRequest& sent = endpoint_.requests.back();
  EXPECT_EQ(sent.url, "http://127.0.0.1:9/v1/chat/completions");
  EXPECT_NE(std::find(sent.headers.begin(), sent.headers.end(),
                      std::pair<std::string, std::string>{"Authorization",
                                                          "Bearer " + std::string(kKey)}),
            sent.headers.end());
  const json::object body = json::parse(sent.body).as_object();
  EXPECT_EQ(body.at("model"), "coach");
  EXPECT_EQ(body.at("max_tokens"), 300);
  EXPECT_EQ(body.at("stream"), true);
}

TEST_F(ChatModelTest, WaitsAtMostItsTimeLimitAndNeverPastTheFunctionsDeadline) {
  endpoint_.answer = OutboundResponse{200, R"({"choices":[{"message":{"content":"ok"}}]})"};
  // 600 s minus the 3 s margin far exceeds the 20 s limit, so the limit wins.
  ASSERT_TRUE(Ask(600s).ok());
  EXPECT_EQ(endpoint_.requests.back().timeout, 20s);
  ASSERT_TRUE(Ask(10s).ok());
  // Time is left after the model for storing its answer.
  EXPECT_LE(endpoint_.requests.back().timeout, 7s);
  // 10 s less 3 s gives at most 7 s, minus the little time spent before the request.
  EXPECT_GT(endpoint_.requests.back().timeout, 6s);

  const size_t asked = endpoint_.requests.size();
  // 2 s is below the 3 s margin, so Ask fails with 504 before any request is recorded.
  auto none_left = Ask(2s);
  ASSERT_FALSE(none_left.ok());
  EXPECT_EQ(none_left.error().status, 504);
  EXPECT_EQ(endpoint_.requests.size(), asked) << "not asked without time to answer";
}

TEST_F(ChatModelTest, FailuresAreWordedForTheAuthorAndNeverCarryTheKey) {
  const std::string key(kKey);
  struct Case {
    std::string name;
    Result<OutboundResponse> answer;
    int status;
    std::string message_part;
  };
  // Each case reaches a different failure branch in Ask; the key is embedded wherever the
  // endpoint's text can reach the detail.
  const Case cases[] = {
      {"key refused", OutboundResponse{401, R"({"error":{"message":"bad key )" + key + R"("}})"},
       502, "not set up correctly"},
      {"server error", OutboundResponse{500, "upstream said " + key}, 502, "cannot be reached"},
      {"busy", OutboundResponse{429, "{}"}, 503, "busy"},
      {"not JSON", OutboundResponse{200, "<html>" + key + "</html>"}, 502, "could not read"},
      {"error in a 2xx", OutboundResponse{200, R"({"error":{"message":")" + key + R"("}})"}, 502,
       "could not read"},
      {"error in a stream",
       OutboundResponse{200, "data: {\"error\":{\"message\":\"" + key + "\"}}\n\n"}, 502,
       "could not read"},
      {"empty answer", OutboundResponse{200, R"({"choices":[{"message":{"content":""}}]})"}, 502,
       "could not read"},
      {"unreachable", Status(StatusCode::kUnavailable, "Could not connect to " + key), 502,
       "cannot be reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    endpoint_.answer = c.answer;
    auto answer = Ask();
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().status, c.status);
    EXPECT_NE(answer.error().message.find(c.message_part), std::string::npos)
        << answer.error().message;
    EXPECT_EQ(answer.error().message.find(key), std::string::npos);
    EXPECT_FALSE(answer.error().detail.empty());
    EXPECT_EQ(answer.error().detail.find(key), std::string::npos) << answer.error().detail;
  }
}

TEST_F(ChatModelTest, AStoppedCallerEndsTheRead) {
  // With stop already requested, receive returns false after the first 5-byte piece, and Ask
  // reports the stop before looking at the response.
  endpoint_.answer = OutboundResponse{200, std::string(1000, ' ')};
  std::stop_source stop;
  stop.request_stop();
  const ChatModel model(endpoint_, settings_);
  auto answer =
      model.Ask({{"user", "Hi"}}, std::chrono::steady_clock::now() + 60s, stop.get_token());
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().detail, "the caller stopped waiting");
}

}  // namespace
}  // namespace lumeric::functions
