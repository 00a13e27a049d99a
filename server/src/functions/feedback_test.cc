/*
 * Runs send-feedback through a registry on each database engine with a fake clock, checking what
 * is stored, which bodies are refused with 400, the refusal of a call with no caller, and the
 * hourly limit.
 */
#include "functions/feedback.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <vector>

#include "rest/testing/rest_test.h"

namespace lumeric::functions {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;
using rest::testing::User;

// Seconds; the fake clock below holds milliseconds.
constexpr int64_t kStart = 1'700'000'000;

// Concatenates without escaping, so callers write JSON escapes such as \\n themselves and pass
// metadata as raw JSON text; a body like "not JSON" is sent as is.
std::string Feedback(const std::string& type, const std::string& subject,
                     const std::string& message, const std::string& metadata = "{}") {
  return R"({"feedbackType":")" + type + R"(","subject":")" + subject + R"(","message":")" +
         message + R"(","metadata":)" + metadata + "}";
}

class FeedbackTest : public rest::testing::RestTest {
 protected:
  void SetUp() override {
    RestTest::SetUp();
    if (IsSkipped()) return;
    registry_.Register(SendFeedbackFunction(db(), clock_));
    user_ = CreateUser("writer@example.test");
  }

  // Every call here carries user_ as the signed-in caller.
  FunctionReply Send(const std::string& body) {
    return registry_.Call("send-feedback", {.body = body, .caller = User(user_)});
  }

  // The stored submissions as (email, type, subject, message, metadata) rows.
  std::vector<std::vector<std::string>> Stored() {
    std::vector<std::vector<std::string>> stored;
    auto done = db().InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      auto rows = tx.Execute(
          "SELECT email, feedback_type, subject, message, metadata FROM feedback_submissions "
          "ORDER BY created_at",
          {});
      EXPECT_TRUE(rows.ok());
      for (const auto& row : rows->rows) {
        std::vector<std::string> cells;
        for (const auto& cell : row) cells.push_back(cell.value_or("NULL"));
        stored.push_back(cells);
      }
      return true;
    });
    EXPECT_TRUE(done.ok());
    return stored;
  }

  FakeClock clock_{kStart * 1000};
  FunctionRegistry registry_{5s};
  std::string user_;
};

TEST_P(FeedbackTest, StoresTheSubmissionWithTheAccountsAddress) {
  const FunctionReply reply =
      Send(Feedback("bug", "Bug report on /app/books", "It broke.\\nTwice.",
                    R"({"url":"/app/books","platform":"linux","isNative":true})"));
  ASSERT_EQ(reply.status, 200) << reply.body;
  const json::object answer = json::parse(reply.body).as_object();
  EXPECT_TRUE(answer.at("success").as_bool());
  // 36 characters is the hyphenated text form of a uuid.
  EXPECT_EQ(answer.at("id").as_string().size(), 36u);

  const auto stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], "writer@example.test");
  EXPECT_EQ(stored[0][1], "bug");
  EXPECT_EQ(stored[0][2], "Bug report on /app/books");
  // The doubled backslash reaches the JSON parser as a \n escape, so the stored message holds a
  // real newline.
  EXPECT_EQ(stored[0][3], "It broke.\nTwice.");
  // Compared as parsed JSON because the stored metadata's key order and spacing need not match the
  // sent text.
  EXPECT_EQ(json::parse(stored[0][4]),
            json::parse(R"({"url":"/app/books","platform":"linux","isNative":true})"));
}

TEST_P(FeedbackTest, RefusesBadSubmissions) {
  std::string two_hundred;
  // 200 two-byte characters are 400 bytes but exactly 200 code points, the cap, so it passes; the
  // case with an extra x makes 201.
  for (int i = 0; i < 200; ++i) two_hundred += "\xc3\xa9";
  ASSERT_EQ(Send(Feedback("suggestion", two_hundred, "ok")).status, 200);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"another type", Feedback("praise", "s", "m")},
      {"no type", R"({"subject":"s","message":"m"})"},
      {"a blank message", Feedback("question", "s", " \\n\\t ")},
      {"no message", R"({"feedbackType":"bug","subject":"s"})"},
      {"a subject over 200 characters", Feedback("bug", two_hundred + "x", "m")},
      {"a message over 10,000 characters", Feedback("bug", "s", std::string(10001, 'm'))},
      {"metadata that is no object", Feedback("bug", "s", "m", "[1]")},
      {"metadata over 4 KiB",
       Feedback("bug", "s", "m", R"({"ua":")" + std::string(5000, 'u') + "\"}")},
      {"not JSON", "feedback"},
  };
  for (const auto& [name, body] : cases) {
    EXPECT_EQ(Send(body).status, 400) << name;
  }
  EXPECT_EQ(Stored().size(), 1u);
  // With no caller given, the call is refused with 401.
  EXPECT_EQ(registry_.Call("send-feedback", {.body = Feedback("bug", "s", "m")}).status, 401);
}

TEST_P(FeedbackTest, LimitsSubmissionsPerHour) {
  for (int i = 0; i < kMaxFeedbackPerHour; ++i) {
    ASSERT_EQ(Send(Feedback("question", "q", "m" + std::to_string(i))).status, 200) << i;
    // Sends land at kStart, kStart, kStart+1 … kStart+8, so the eleventh at kStart+9 finds ten in
    // the window. At kStart+3601 the cutoff is kStart+1 and only the seven later ones count, so
    // the send passes.
    clock_.Set((kStart + i) * 1000);
  }
  EXPECT_EQ(Send(Feedback("question", "q", "one too many")).status, 429);
  clock_.Set((kStart + 3600 + 1) * 1000);
  EXPECT_EQ(Send(Feedback("question", "q", "an hour later")).status, 200);
  // The ten first sends plus the one an hour later; the refused send stored nothing.
  EXPECT_EQ(Stored().size(), static_cast<size_t>(kMaxFeedbackPerHour) + 1);
}

// Each test runs once per engine, named by the engine; SetUp returns early when the fixture
// reports the engine skipped.
INSTANTIATE_TEST_SUITE_P(Engines, FeedbackTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::functions
