/*
 * Tests the settings file parser, the settings endpoint's waiting and answering, and
 * BackendConnection::Open in remote and local mode. The local tests start the real backend in a
 * temporary folder and check its URL, its database file and the port file it keeps. The last test
 * holds the kept port with a listening socket to force the fallback.
 */
#include "local_mode/client_settings.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "common/testing/temp_directory.h"

namespace lumeric::host::local_mode {
namespace {

using ::testing::HasSubstr;

TEST(HostSettingsTest, ReadsTheSettingsFile) {
  test_support::TempDirectory folder;
  const std::filesystem::path file = folder.path() / "settings.json";

  // Loading before anything is written checks that a missing file gives the defaults, with no
  // server.
  const Result<HostSettings> missing = LoadHostSettings(file);
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->server_url);

  struct Case {
    const char* name;
    const char* text;
    bool ok;
    std::optional<std::string> server_url;
    bool developer_tools = false;
  };
  // Each row gives the file text, whether it loads, and, for rows that load, the expected
  // serverUrl and developer tools. Rows that fail must name the file in their message.
  const Case cases[] = {
      {"remote", R"({"serverUrl":"https://api.example","publishableKey":"pk"})", true,
       "https://api.example"},
      {"empty object", "{}", true, std::nullopt},
      {"not JSON", "serverUrl=x", false, std::nullopt},
      {"array", "[]", false, std::nullopt},
      {"unknown name", R"({"serverURL":"https://api.example"})", false, std::nullopt},
      {"not a string", R"({"serverUrl":1})", false, std::nullopt},
      {"not http", R"({"serverUrl":"ftp://api.example"})", false, std::nullopt},
      {"developer tools", R"({"developerTools":"on"})", true, std::nullopt, true},
      {"developer tools off", R"({"developerTools":"off"})", true, std::nullopt, false},
      {"developer tools yes", R"({"developerTools":"yes"})", false, std::nullopt},
  };
  for (const Case& c : cases) {
    // The temporary ofstream is closed at the end of this statement, so the text is on disk before
    // it is read back.
    std::ofstream(file, std::ios::trunc) << c.text;
    const Result<HostSettings> settings = LoadHostSettings(file);
    ASSERT_EQ(settings.ok(), c.ok) << c.name;
    if (settings.ok()) {
      EXPECT_EQ(settings->server_url, c.server_url) << c.name;
      EXPECT_EQ(settings->developer_tools, c.developer_tools) << c.name;
    } else {
      EXPECT_THAT(settings.error().message(), HasSubstr(file.string())) << c.name;
    }
  }
}

// Records what a request was answered, in the order the answers came.
struct RecordedReply final : platform::SchemeReply {
  // Each reply holds a reference to the test's vector, so all replies of one test append to one
  // shared list in answer order.
  explicit RecordedReply(std::vector<platform::SchemeResponse>& answers) : answers(answers) {}
  void Respond(const platform::SchemeResponse& response) override { answers.push_back(response); }
  std::vector<platform::SchemeResponse>& answers;
};

TEST(ClientSettingsEndpointTest,
     RequestsBeforeTheSettingsWaitForThemAndLaterOnesAreAnsweredAtOnce) {
  std::vector<platform::SchemeResponse> answers;
  ClientSettingsEndpoint endpoint;
  // Both requests arrive before Provide, so neither may be answered yet.
  endpoint.Answer(std::make_unique<RecordedReply>(answers));
  endpoint.Answer(std::make_unique<RecordedReply>(answers));
  EXPECT_TRUE(answers.empty());

  // The key holds a quote and `</script>`. The expected body shows that the quote is escaped while
  // `</script>` is kept as it is.
  endpoint.Provide({"http://127.0.0.1:4000", "pk\"</script>"});
  endpoint.Answer(std::make_unique<RecordedReply>(answers));
  endpoint.Withdraw();  // the window going later changes nothing for a reload
  endpoint.Answer(std::make_unique<RecordedReply>(answers));
  // There are four answers: the two waiting ones at Provide, then one for each later request, all
  // 200 with the same body.
  ASSERT_EQ(answers.size(), 4u);
  for (const platform::SchemeResponse& answer : answers) {
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.content_type, "application/json");
    EXPECT_EQ(answer.body,
              R"({"projectUrl":"http://127.0.0.1:4000","publishableKey":"pk\"</script>"})");
  }
}

TEST(ClientSettingsEndpointTest, WithdrawnSettingsAnswerTheWaitingAndLaterRequestsUnavailable) {
  std::vector<platform::SchemeResponse> answers;
  ClientSettingsEndpoint endpoint;
  endpoint.Answer(std::make_unique<RecordedReply>(answers));
  // With nothing provided, Withdraw answers the waiting request with 503 and makes the later one
  // 503 too.
  endpoint.Withdraw();
  endpoint.Answer(std::make_unique<RecordedReply>(answers));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].status, 503);
  EXPECT_EQ(answers[1].status, 503);
}

TEST(BackendConnectionTest, RemoteServerStartsNothing) {
  test_support::TempDirectory folder;
  const Result<BackendConnection> connection =
      BackendConnection::Open({"https://api.example", "pk"}, folder.path() / "backend");
  ASSERT_TRUE(connection.ok());
  EXPECT_EQ(connection->client_settings().project_url, "https://api.example");
  EXPECT_EQ(connection->client_settings().publishable_key, "pk");
  // No data folder is created for a remote server.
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
  // `lumeric.db` in the data folder shows that the backend stored its data where it was told to.
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "backend" / "lumeric.db"));
}

// Reads the port file as text, giving an empty string when the file is missing.
std::string KeptPort(const std::filesystem::path& folder) {
  std::ifstream in(folder / "backend" / "port");
  std::string port;
  in >> port;
  return port;
}

TEST(BackendConnectionTest, TheLocalBackendKeepsItsPortAcrossLaunches) {
  test_support::TempDirectory folder;
  std::string first_url;
  {
    // This connection is destroyed at the end of the block, which frees its port for the second
    // Open.
    const Result<BackendConnection> first = BackendConnection::Open({}, folder.path() / "backend");
    ASSERT_TRUE(first.ok()) << first.error().message();
    first_url = first->client_settings().project_url;
  }
  const std::string port = KeptPort(folder.path());
  EXPECT_EQ(first_url, "http://127.0.0.1:" + port);
  // The kept port must lie in the picked range, below 32768, where the system's outgoing range
  // starts.
  EXPECT_GE(std::stoi(port), 20000);
  EXPECT_LT(std::stoi(port), 32768);

  const Result<BackendConnection> again = BackendConnection::Open({}, folder.path() / "backend");
  ASSERT_TRUE(again.ok()) << again.error().message();
  EXPECT_EQ(again->client_settings().project_url, first_url);
}

TEST(BackendConnectionTest, AKeptPortThatIsTakenGivesAnotherForThisLaunchOnly) {
  test_support::TempDirectory folder;
  { ASSERT_TRUE(BackendConnection::Open({}, folder.path() / "backend").ok()); }
  // The first Open, in its own block, has stopped its backend and written the port file read here.
  const std::string port = KeptPort(folder.path());
  // Another program holds the kept port.
  const int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
  // Binding and listening on loopback at the kept port keeps the backend from starting on it.
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(holder, 1), 0);

  const Result<BackendConnection> moved = BackendConnection::Open({}, folder.path() / "backend");
  // The holder is closed only after Open, so the kept port stays busy for the whole call.
  close(holder);
  ASSERT_TRUE(moved.ok()) << moved.error().message();
  // This launch runs on another port, yet the port file still names the kept one.
  EXPECT_NE(moved->client_settings().project_url, "http://127.0.0.1:" + port);
  EXPECT_EQ(KeptPort(folder.path()), port);
}

}  // namespace
}  // namespace lumeric::host::local_mode
