/*
 * Runs the heartbeat procedure on each database engine through the REST test harness. SetUp
 * registers the procedure and creates one user, Beat posts a body to its RPC path, and the tests
 * read user_platform_activity back to check the upsert and each refusal.
 */
#include "functions/platform_heartbeat.h"

#include <gtest/gtest.h>

#include "rest/testing/rest_test.h"

namespace lumeric::functions {
namespace {

using rest::testing::Anonymous;
using rest::testing::User;

class PlatformHeartbeatTest : public rest::testing::RestTest {
 protected:
  void SetUp() override {
    RestTest::SetUp();
    // When the base setup skipped this engine, nothing is registered or created.
    if (IsSkipped()) return;
    procedures().Register(PlatformHeartbeatProcedure());
    user_ = CreateUser("writer@example.test");
  }

  Result<rest::RestReply, ApiError> Beat(const Caller& caller, const std::string& body) {
    return Call(caller, {.method = "POST", .path = "rpc/record_platform_heartbeat", .body = body});
  }

  std::string user_;
};

TEST_P(PlatformHeartbeatTest, KeepsOneRowPerPlatform) {
  // The two desktop_linux beats must collapse into one row holding the later 1.1.17, and the web
  // beat with a null version adds a second row: two rows in all.
  for (const char* body : {R"({"p_platform":"desktop_linux","p_app_version":"1.1.16"})",
                           R"({"p_platform":"desktop_linux","p_app_version":"1.1.17"})",
                           R"({"p_platform":"web","p_app_version":null})"}) {
    auto beat = Beat(User(user_), body);
    ASSERT_TRUE(beat.ok()) << body << ": " << beat.error().message;
    EXPECT_EQ(beat->status, 204);
  }
  const boost::json::value rows = Json(
      User(user_), {.path = "user_platform_activity",
                    .query = "select=user_id,platform,app_version,last_active_at&order=platform"});
  // Ordered by platform, desktop_linux sorts before web, so index 0 is the Linux row and index 1
  // the web row.
  ASSERT_EQ(rows.as_array().size(), 2u) << rows;
  const auto& linux = rows.as_array()[0].as_object();
  EXPECT_EQ(linux.at("user_id").as_string(), user_);
  EXPECT_EQ(linux.at("platform").as_string(), "desktop_linux");
  EXPECT_EQ(linux.at("app_version").as_string(), "1.1.17");
  EXPECT_FALSE(linux.at("last_active_at").is_null());
  EXPECT_TRUE(rows.as_array()[1].as_object().at("app_version").is_null());
}

TEST_P(PlatformHeartbeatTest, RefusesAnonymousCallersAndUnknownPlatforms) {
  struct Case {
    std::string name;
    Caller caller;
    std::string body;
    std::string code;
  };
  // The 300-character version is over the 256-byte limit; the missing-argument case expects a code
  // RecordHeartbeat never returns, so the engine's argument matching refuses it first.
  const std::vector<Case> cases = {
      {"anonymous", Anonymous(), R"({"p_platform":"web","p_app_version":"1"})", "42501"},
      {"unknown platform", User(user_), R"({"p_platform":"desktop","p_app_version":"1"})", "22023"},
      {"no platform", User(user_), R"({"p_platform":null,"p_app_version":"1"})", "22023"},
      {"huge version", User(user_),
       R"({"p_platform":"web","p_app_version":")" + std::string(300, '9') + "\"}", "22001"},
      {"missing argument", User(user_), R"({"p_platform":"web"})", "PGRST202"},
  };
  for (const Case& c : cases) {
    auto beat = Beat(c.caller, c.body);
    ASSERT_FALSE(beat.ok()) << c.name;
    EXPECT_EQ(beat.error().code, c.code) << c.name;
  }
  // An empty table, read as the same user, shows that none of the refused calls left a row.
  EXPECT_TRUE(Json(User(user_), {.path = "user_platform_activity"}).as_array().empty());
}

// Each test runs once per engine in kBothEngines, named after that engine.
INSTANTIATE_TEST_SUITE_P(Engines, PlatformHeartbeatTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::functions
