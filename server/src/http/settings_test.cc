/*
 * Tests LoadSettings through a fake environment built from a map, with config files written into a
 * temporary directory. The cases cover the defaults when only a data directory is given, the
 * precedence of flags over the environment over the file, list splitting, and account and mail
 * settings. A table of refused inputs is checked for kInvalidArgument and a message naming the
 * setting.
 */
#include "http/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/testing/temp_directory.h"

namespace lumeric::http {
namespace {

using Environment = std::map<std::string, std::string>;

// Wraps a map as the environment lookup, so no test reads or changes the process environment;
// absent names give nullopt.
Result<Settings> Load(const std::vector<std::string>& arguments, const Environment& environment) {
  return LoadSettings(arguments, [&](const std::string& name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  });
}

class SettingsTest : public ::testing::Test {
 protected:
  // Writes the JSON to config.json in the fixture's directory and returns the path. The stream is
  // a temporary, so it is flushed and closed before the path is returned; a second call overwrites
  // the first file.
  std::string Config(const std::string& json) {
    const auto path = directory_.path() / "config.json";
    std::ofstream(path) << json;
    return path.string();
  }

  test_support::TempDirectory directory_;
};

// Every setting but data keeps its default, and the optional secrets stay absent.
TEST_F(SettingsTest, DefaultsNeedOnlyTheDataDirectory) {
  auto settings = Load({"--data", "/srv/lumeric"}, {});
  ASSERT_TRUE(settings.ok()) << settings.error().message();
  EXPECT_EQ(settings->data_dir, "/srv/lumeric");
  EXPECT_EQ(settings->host, "127.0.0.1");
  EXPECT_EQ(settings->port, 8080);
  EXPECT_EQ(settings->database_url, "");
  EXPECT_EQ(settings->site_url, "");
  EXPECT_EQ(settings->jwt_secret, std::nullopt);
  EXPECT_EQ(settings->publishable_key, std::nullopt);
  EXPECT_EQ(settings->max_body_bytes, 50u * 1024 * 1024);
  EXPECT_TRUE(settings->allowed_origins.empty());
}

// The file is found only through LUMERIC_CONFIG. Its jwt_secret null leaves that setting absent,
// and its slash-ended site_url arrives stripped.
TEST_F(SettingsTest, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
  const std::string config = Config(R"({"data": "/from/file", "port": 1111, "host": "0.0.0.0",
      "site_url": "https://file.example/", "allowed_origins": ["app://a", "https://b.example"],
      "worker_threads": 3, "jwt_secret": null})");
  const Environment environment{{"LUMERIC_CONFIG", config},
                                {"LUMERIC_PORT", "2222"},
                                {"LUMERIC_DATA", "/from/env"},
                                {"LUMERIC_PUBLISHABLE_KEY", "lmr_pk_env"},
                                {"LUMERIC_SITE_URL", ""}};
  auto settings = Load({"--port", "0", "--max-body-bytes=1048576"}, environment);
  ASSERT_TRUE(settings.ok()) << settings.error().message();
  EXPECT_EQ(settings->port, 0);                           // flag over env over file
  EXPECT_EQ(settings->data_dir, "/from/env");             // env over file
  EXPECT_EQ(settings->host, "0.0.0.0");                   // file only
  EXPECT_EQ(settings->site_url, "https://file.example");  // empty env is unset
  EXPECT_EQ(settings->allowed_origins, (std::vector<std::string>{"app://a", "https://b.example"}));
  EXPECT_EQ(settings->worker_threads, 3);
  EXPECT_EQ(settings->publishable_key, "lmr_pk_env");
  EXPECT_EQ(settings->jwt_secret, std::nullopt);
  EXPECT_EQ(settings->max_body_bytes, 1048576u);
}

// The variable names a missing file, so the load succeeds only because the flag's file is the one
// read.
TEST_F(SettingsTest, ConfigFlagWinsOverConfigVariable) {
  const std::string config = Config(R"({"data": "/from/flagged/file"})");
  auto settings = Load({"--config", config}, {{"LUMERIC_CONFIG", "/no/such/file.json"}});
  ASSERT_TRUE(settings.ok()) << settings.error().message();
  EXPECT_EQ(settings->data_dir, "/from/flagged/file");
}

TEST_F(SettingsTest, ListsFromTextAreSplitAtCommasAndTrimmed) {
  // Spaces around items are trimmed, and the empty item between the two commas is dropped.
  auto settings = Load({"--data", "d", "--allowed-origins", " app://a ,,https://b.example"}, {});
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ(settings->allowed_origins, (std::vector<std::string>{"app://a", "https://b.example"}));
}

// The sources mix per setting: confirm_email and redirect_urls come from the file, the hash cost
// and SMTP URL from flags, and one limit from the environment. An unset neighbour such as
// sign_in_failures_per_address keeps its default.
TEST_F(SettingsTest, AccountAndMailSettings) {
  const std::string config = Config(R"({"data": "d", "confirm_email": true,
      "redirect_urls": ["https://write.example", "http://localhost:5173"]})");
  auto settings = Load(
      {"--config", config, "--password-hash-cost", "min", "--smtp-url", "smtps://mail.example:465"},
      {{"LUMERIC_SIGN_IN_FAILURES_PER_EMAIL", "3"}});
  ASSERT_TRUE(settings.ok()) << settings.error().message();
  EXPECT_TRUE(settings->confirm_email);
  EXPECT_EQ(settings->password_hash_cost, accounts::PasswordHashCost::kMin);
  EXPECT_EQ(settings->redirect_urls,
            (std::vector<std::string>{"https://write.example", "http://localhost:5173"}));
  EXPECT_EQ(settings->sign_in_failures_per_email, 3);
  EXPECT_EQ(settings->sign_in_failures_per_address, 30);
  EXPECT_EQ(settings->smtp_url, "smtps://mail.example:465");
  EXPECT_EQ(settings->mail_from, "Lumeric <no-reply@localhost>");
}

// The arguments may hold a placeholder that the test replaces with the path of a written config
// file.
struct BadCase {
  std::string name;
  std::vector<std::string> arguments;
  Environment environment;
  std::string message;  // expected substring
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// Derives from SettingsTest to get Config and its temporary directory.
class SettingsErrorTest : public SettingsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(SettingsErrorTest, IsRefusedWithAMessageNamingTheSetting) {
  BadCase c = GetParam();
  // Each placeholder becomes the path of a file holding the JSON that case needs.
  for (std::string& argument : c.arguments) {
    if (argument == "CONFIG_NOT_AN_OBJECT") argument = Config("[1, 2]");
    if (argument == "CONFIG_UNKNOWN_KEY") argument = Config(R"({"data": "d", "prot": 1})");
    if (argument == "CONFIG_BAD_TYPE") argument = Config(R"({"data": "d", "port": true})");
  }
  auto settings = Load(c.arguments, c.environment);
  ASSERT_FALSE(settings.ok());
  // Every refusal shares one code; the message substring tells the cases apart.
  EXPECT_EQ(settings.error().code(), StatusCode::kInvalidArgument);
  EXPECT_NE(settings.error().message().find(c.message), std::string::npos)
      << settings.error().message();
}

// In MissingValue, --data is the last argument. PortTooLarge overflows uint16_t,
// PortWithTrailingText comes from the environment, NegativeBodyLimit carries a sign that an
// unsigned parse refuses, and ConfigBadType's true is serialised to "true" and fails the port's
// number check.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsErrorTest,
    ::testing::ValuesIn(std::vector<BadCase>{
        {"NoDataDirectory", {"--port", "1"}, {}, "no data directory"},
        {"UnknownOption", {"--data", "d", "--prot", "1"}, {}, "unknown option --prot"},
        {"MissingValue", {"--data"}, {}, "needs a value"},
        {"PositionalArgument", {"d"}, {}, "unexpected argument"},
        {"PortNotANumber", {"--data", "d", "--port", "http"}, {}, "port"},
        {"PortTooLarge", {"--data", "d", "--port", "65536"}, {}, "port"},
        {"PortWithTrailingText", {"--data", "d"}, {{"LUMERIC_PORT", "80x"}}, "port"},
        {"NoWorkers", {"--data", "d", "--worker-threads", "0"}, {}, "worker_threads"},
        {"NegativeBodyLimit", {"--data", "d", "--max-body-bytes", "-1"}, {}, "max_body_bytes"},
        {"SiteUrlWithoutScheme", {"--data", "d", "--site-url", "example.com"}, {}, "site_url"},
        {"CaptchaVerifyUrlWithoutScheme",
         {"--data", "d", "--captcha-verify-url", "127.0.0.1:9/verify"},
         {},
         "captcha_verify_url"},
        {"NoFunctionTime",
         {"--data", "d", "--function-time-limit-seconds", "0"},
         {},
         "function_time_limit_seconds"},
        {"MissingConfigFile", {"--config", "/no/such/file.json"}, {}, "cannot read"},
        {"ConfigNotAnObject", {"--config", "CONFIG_NOT_AN_OBJECT"}, {}, "not a JSON object"},
        {"ConfigUnknownKey", {"--config", "CONFIG_UNKNOWN_KEY"}, {}, "unknown setting \"prot\""},
        {"ConfigBadType", {"--config", "CONFIG_BAD_TYPE"}, {}, "port"},
        {"ConfirmEmailNotABoolean", {"--data", "d", "--confirm-email", "yes"}, {}, "confirm_email"},
        {"UnknownHashCost",
         {"--data", "d", "--password-hash-cost", "fast"},
         {},
         "password_hash_cost"},
        {"AiBaseUrlWithoutScheme",
         {"--data", "d"},
         {{"LUMERIC_AI_BASE_URL", "127.0.0.1:8081/v1"}},
         "ai_base_url"},
        {"NoAiTime", {"--data", "d", "--ai-time-limit-seconds", "0"}, {}, "ai_time_limit_seconds"},
        {"SmtpUrlOfAnotherScheme",
         {"--data", "d", "--smtp-url", "http://mail.example"},
         {},
         "smtp_url"},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumeric::http
