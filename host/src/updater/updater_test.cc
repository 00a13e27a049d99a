/*
 * Tests the updater against a fake HTTPS client that serves fixed bodies by address and an
 * installer that only records what it is given, so nothing touches the network or replaces a
 * program. The fixture makes two minisign keys and signs the same program bytes with each. It
 * serves those bytes at kInstallerUrl, and Serve() publishes a manifest at kEndpoint for one
 * platform name with a chosen signature. Each test builds an Updater with MakeUpdater() and calls
 * Check(), then passes the update it found to DownloadAndInstall(). The last test runs
 * ExecutableInstaller on a real file in a temporary folder.
 */
#include "updater/updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/testing/temp_directory.h"
#include "updater/minisign_test_support.h"

namespace lumeric::host::updater {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Serves fixed bodies by address, in chunks of 4 bytes; unknown addresses fail.
class FakeHttpsClient final : public HttpsClient {
 public:
  // Records the address before looking it up, so tests can check the order of requests, including
  // those that fail.
  Result<std::string> Get(const std::string& url, const DownloadObserver& observer) override {
    requested.push_back(url);
    const auto body = bodies.find(url);
    if (body == bodies.end()) return Status(StatusCode::kUnavailable, "unreachable " + url);
    // The full size is reported before any chunk; either callback may be unset.
    if (observer.on_start) observer.on_start(body->second.size());
    for (size_t at = 0; at < body->second.size(); at += 4) {
      // Chunk lengths for a 21-byte body: `at` takes 0, 4, 8, 12, 16, 20, giving 4, 4, 4, 4, 4 and
      // then min(4, 1) = 1.
      if (observer.on_chunk) observer.on_chunk(std::min<size_t>(4, body->second.size() - at));
    }
    return body->second;
  }
  std::map<std::string, std::string> bodies;
  std::vector<std::string> requested;
};

class RecordingInstaller final : public Installer {
 public:
  // Accepts every payload, so an empty `installed` means the updater never reached installation.
  Status Install(std::string_view bytes) override {
    installed.emplace_back(bytes);
    return Status::Ok();
  }
  std::vector<std::string> installed;
};

constexpr char kEndpoint[] = "https://releases.example/latest.json";
constexpr char kInstallerUrl[] = "https://releases.example/lumeric-1.89.0";

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = test_support::MakeMinisignKey(folder_.path(), "release");
    other_key_ = test_support::MakeMinisignKey(folder_.path(), "other");
    const std::filesystem::path file = folder_.path() / "lumeric-1.89.0";
    std::ofstream(file, std::ios::binary) << kProgram;
    // Signs the file written just above, which holds kProgram without its terminating null (21
    // bytes). other_signature_ is a well-formed signature over the same bytes by a key the updater
    // is not configured with.
    signature_ = test_support::SignWithMinisign(key_, file);
    other_signature_ = test_support::SignWithMinisign(other_key_, file);
    client_.bodies[kInstallerUrl] = kProgram;
  }

  // Builds the manifest by plain concatenation, so the version, platform name and signature must
  // not contain quotes. `key` becomes the single entry under "platforms".
  void Serve(const std::string& version, const std::string& key, const std::string& signature) {
    client_.bodies[kEndpoint] =
        R"({"version":")" + version +
        R"(","notes":"Notes","pub_date":"2026-12-01T10:00:00Z","platforms":{")" + key +
        R"(":{"url":")" + kInstallerUrl + R"(","signature":")" + signature + R"("}}})";
  }

  // Trusts only key_, declares the installation kind "executable" and runs as version 1.88.2, the
  // version every comparison below is made against.
  Updater MakeUpdater(std::vector<std::string> endpoints = {kEndpoint}) {
    return Updater({.endpoints = std::move(endpoints),
                    .public_key = key_.public_key_base64,
                    .installer_kind = "executable",
                    .ca_file = ""},
                   "1.88.2", client_, installer_);
  }

  static constexpr char kProgram[] = "the program of 1.89.0";
  lumeric::test_support::TempDirectory folder_;
  test_support::MinisignKey key_;
  test_support::MinisignKey other_key_;
  std::string signature_;
  std::string other_signature_;
  FakeHttpsClient client_;
  RecordingInstaller installer_;
};

TEST_F(UpdaterTest, OffersANewerReleaseAndDescribesIt) {
  Serve("1.89.0", "linux-x86_64", signature_);
  Updater updater = MakeUpdater();
  const Result<std::optional<AvailableUpdate>> checked = updater.Check();
  ASSERT_TRUE(checked.ok()) << checked.error().message();
  ASSERT_TRUE(checked->has_value());
  EXPECT_EQ((*checked)->artifact.url, kInstallerUrl);

  // The description takes the request id and current version from the caller. It takes "date" from
  // pub_date, "body" from notes, and "rawJson" is the served manifest itself.
  const boost::json::value description = DescribeUpdate(**checked, 7, "1.88.2");
  EXPECT_EQ(description.at("rid"), 7);
  EXPECT_EQ(description.at("currentVersion"), "1.88.2");
  EXPECT_EQ(description.at("version"), "1.89.0");
  EXPECT_EQ(description.at("date"), "2026-12-01T10:00:00Z");
  EXPECT_EQ(description.at("body"), "Notes");
  EXPECT_EQ(description.at("rawJson").at("version"), "1.89.0");
}

TEST_F(UpdaterTest, EqualOrOlderReleasesAreNoUpdate) {
  // The beta is the only one offered: 1.89.0-beta.1 ranks above 1.88.2, while 1.88.2-rc.1 is a
  // pre-release of the current version and ranks below it. An equal version is no update.
  for (const char* version : {"1.88.2", "1.88.1", "1.89.0-beta.1" /* above */, "1.88.2-rc.1"}) {
    Serve(version, "linux-x86_64", signature_);
    Updater updater = MakeUpdater();
    const Result<std::optional<AvailableUpdate>> checked = updater.Check();
    ASSERT_TRUE(checked.ok()) << version;
    EXPECT_EQ(checked->has_value(), std::string(version) == "1.89.0-beta.1") << version;
  }
}

TEST_F(UpdaterTest, CheckFailures) {
  struct Case {
    const char* name;
    std::vector<std::string> endpoints;
    std::string manifest;  // served at kEndpoint
    StatusCode code;
    const char* message;
  };
  // A plain-http endpoint is refused before any fetch. An unreachable endpoint and a body that is
  // not JSON give the same kUnavailable message. A manifest without this platform gives kNotFound
  // naming both names tried, the kind-suffixed one first.
  const Case cases[] = {
      {"plain http endpoint",
       {"http://releases.example/latest.json"},
       "",
       StatusCode::kFailedPrecondition,
       "the configured updater endpoint must use a secure protocol"},
      {"unreachable",
       {"https://down.example/latest.json"},
       "",
       StatusCode::kUnavailable,
       "Could not fetch a valid release JSON from the remote"},
      {"not a manifest",
       {kEndpoint},
       "<html>",
       StatusCode::kUnavailable,
       "Could not fetch a valid release JSON from the remote"},
      {"no entry for the platform",
       {kEndpoint},
       R"({"version":"1.89.0","platforms":{"windows-x86_64":{"url":"https://x","signature":"s"}}})",
       StatusCode::kNotFound,
       "none of the platforms `linux-x86_64-executable`, `linux-x86_64` were found"},
  };
  for (const Case& c : cases) {
    // Clears the previous case's manifest; an empty `manifest` leaves nothing served at kEndpoint.
    client_.bodies.erase(kEndpoint);
    if (!c.manifest.empty()) client_.bodies[kEndpoint] = c.manifest;
    Updater updater = MakeUpdater(c.endpoints);
    const Result<std::optional<AvailableUpdate>> checked = updater.Check();
    ASSERT_FALSE(checked.ok()) << c.name;
    EXPECT_EQ(checked.error().code(), c.code) << c.name;
    EXPECT_THAT(checked.error().message(), HasSubstr(c.message)) << c.name;
  }
}

// The first endpoint fails and the second answers, and both requests appear in that order. The
// manifest also uses the kind-suffixed platform name, which Check() accepts.
TEST_F(UpdaterTest, TriesTheEndpointsInOrder) {
  Serve("1.89.0", "linux-x86_64-executable", signature_);
  Updater updater = MakeUpdater({"https://down.example/latest.json", kEndpoint});
  ASSERT_TRUE(updater.Check().ok());
  EXPECT_THAT(client_.requested, ElementsAre("https://down.example/latest.json", kEndpoint));
}

TEST_F(UpdaterTest, DownloadsWithProgressVerifiesAndInstalls) {
  Serve("1.89.0", "linux-x86_64", signature_);
  Updater updater = MakeUpdater();
  const AvailableUpdate update = **updater.Check();
  std::vector<std::string> events;
  const Status installed = updater.DownloadAndInstall(update, [&](const DownloadEvent& event) {
    switch (event.kind) {
      case DownloadEvent::Kind::kStarted:
        events.push_back("Started " + std::to_string(event.content_length.value_or(0)));
        break;
      case DownloadEvent::Kind::kProgress:
        events.push_back("Progress " + std::to_string(event.chunk_length));
        break;
      case DownloadEvent::Kind::kFinished:
        events.push_back("Finished");
        break;
    }
  });
  ASSERT_TRUE(installed.ok()) << installed.message();
  // 21 is the length of kProgram; it arrives as five chunks of 4 and one of 1, followed by
  // Finished.
  EXPECT_THAT(events, ElementsAre("Started 21", "Progress 4", "Progress 4", "Progress 4",
                                  "Progress 4", "Progress 4", "Progress 1", "Finished"));
  EXPECT_THAT(installer_.installed, ElementsAre(kProgram));
}

TEST_F(UpdaterTest, InstallsNothingWithoutAValidSignature) {
  struct Case {
    const char* name;
    std::string signature;
    const char* message;
  };
  // One case has a valid signature by the wrong key and one has a signature that is not Base64.
  // Check() still offers both updates, and only DownloadAndInstall() refuses them.
  const Case cases[] = {
      {"another key", other_signature_, "another key"},
      {"not Base64", "%%%", "could not be decoded, please check if it is a valid base64 string"},
  };
  for (const Case& c : cases) {
    Serve("1.89.0", "linux-x86_64", c.signature);
    Updater updater = MakeUpdater();
    const AvailableUpdate update = **updater.Check();
    const Status installed = updater.DownloadAndInstall(update, [](const DownloadEvent&) {});
    EXPECT_FALSE(installed.ok()) << c.name;
    EXPECT_THAT(installed.message(), HasSubstr(c.message)) << c.name;
  }
  // Same signature, different bytes: verification must fail on the content alone. After all three
  // attempts the recorder must still be empty.
  client_.bodies[kInstallerUrl] = "a tampered program!!";
  Serve("1.89.0", "linux-x86_64", signature_);
  Updater updater = MakeUpdater();
  EXPECT_FALSE(updater.DownloadAndInstall(**updater.Check(), [](const DownloadEvent&) {}).ok());
  EXPECT_TRUE(installer_.installed.empty());
}

// The owner must be able to execute the file afterwards, and the folder must hold exactly one
// entry, so no temporary or backup file is left beside it.
TEST(ExecutableInstallerTest, ReplacesTheProgramFileAndKeepsItExecutable) {
  lumeric::test_support::TempDirectory folder;
  const std::filesystem::path program = folder.path() / "lumeric";
  std::ofstream(program) << "old";
  ExecutableInstaller installer(program);
  ASSERT_TRUE(installer.Install("new program").ok());
  EXPECT_EQ(test_support::ReadWholeFile(program), "new program");
  const auto permissions = std::filesystem::status(program).permissions();
  EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  // The parent folder does not exist, and the installer reports this as kInternal.
  ExecutableInstaller nowhere(folder.path() / "missing-folder" / "lumeric");
  EXPECT_EQ(nowhere.Install("x").code(), StatusCode::kInternal);
}

}  // namespace
}  // namespace lumeric::host::updater
