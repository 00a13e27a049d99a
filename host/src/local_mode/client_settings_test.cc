#include "local_mode/client_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/testing/temp_directory.h"

namespace lumeric::host::local_mode {
namespace {

using ::testing::HasSubstr;

TEST(HostSettingsTest, ReadsTheSettingsFile) {
  test_support::TempDirectory folder;
  const std::filesystem::path file = folder.path() / "settings.json";

  const Result<HostSettings> missing = LoadHostSettings(file);
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->server_url);

  struct Case {
    const char* name;
    const char* text;
    bool ok;
    std::optional<std::string> server_url;
  };
  const Case cases[] = {
      {"remote", R"({"serverUrl":"https://api.example","publishableKey":"pk"})", true,
       "https://api.example"},
      {"empty object", "{}", true, std::nullopt},
      {"not JSON", "serverUrl=x", false, std::nullopt},
      {"array", "[]", false, std::nullopt},
      {"unknown name", R"({"serverURL":"https://api.example"})", false, std::nullopt},
      {"not a string", R"({"serverUrl":1})", false, std::nullopt},
      {"not http", R"({"serverUrl":"ftp://api.example"})", false, std::nullopt},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.text;
    const Result<HostSettings> settings = LoadHostSettings(file);
    ASSERT_EQ(settings.ok(), c.ok) << c.name;
    if (settings.ok()) {
      EXPECT_EQ(settings->server_url, c.server_url) << c.name;
    } else {
      EXPECT_THAT(settings.error().message(), HasSubstr(file.string())) << c.name;
    }
  }
}

TEST(ClientSettingsTest, ScriptSetsFrozenSettingsWithEscapedValues) {
  EXPECT_EQ(ClientSettingsScript({"http://127.0.0.1:4000", "pk\"</script>"}),
            "Object.defineProperty(window, '__LUMERIC_CONFIG__', {value: Object.freeze("
            R"({"projectUrl":"http://127.0.0.1:4000","publishableKey":"pk\"</script>"})"
            "), writable: false, configurable: false});");
}

TEST(BackendConnectionTest, RemoteServerStartsNothing) {
  test_support::TempDirectory folder;
  const Result<BackendConnection> connection =
      BackendConnection::Open({"https://api.example", "pk"}, folder.path() / "backend");
  ASSERT_TRUE(connection.ok());
  EXPECT_EQ(connection->client_settings().project_url, "https://api.example");
  EXPECT_EQ(connection->client_settings().publishable_key, "pk");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "backend"));
}

TEST(BackendConnectionTest, LocalModeRunsTheBackendOnLoopbackWithItsDataInTheFolder) {
  test_support::TempDirectory folder;
  const Result<BackendConnection> connection =
      BackendConnection::Open({}, folder.path() / "backend");
  ASSERT_TRUE(connection.ok()) << connection.error().message();
  EXPECT_THAT(connection->client_settings().project_url,
              ::testing::StartsWith("http://127.0.0.1:"));
  EXPECT_FALSE(connection->client_settings().publishable_key.empty());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "backend" / "lumeric.db"));
}

}  // namespace
}  // namespace lumeric::host::local_mode
