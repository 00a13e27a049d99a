// The assembled service: the public Backend on both engines, and the lumeric-server executable
// (its start-up line, its exit statuses, a clean stop on SIGTERM and SIGINT).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/json/parse.hpp>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "common/testing/temp_directory.h"
#include "db/testing/test_database.h"
#include "http/testing/http_client.h"
#include "lumeric/backend.h"

namespace lumeric {
namespace {

namespace fs = std::filesystem;
using test_support::HttpConnection;
using test_support::TempDirectory;

// Keeps only the permission bits, so a directory's mode compares against 0700. When stat fails the
// test fails, and the zeroed struct yields 0.
mode_t Permissions(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

// Runs each Backend test once per database engine. For the non-SQLite engine, SetUp makes a
// throwaway database and skips the test when none can be had.
class BackendTest : public ::testing::TestWithParam<db::Engine> {
 protected:
  void SetUp() override {
    // Leaving database_ empty is what makes Options pass an empty database_url.
    if (GetParam() == db::Engine::kSqlite) return;  // the default: a file in the data directory
    auto database = db::testing::TestDatabase::Create(GetParam());
    ASSERT_TRUE(database.ok()) << database.error().message();
    // Create succeeds with no database when that engine's server is not configured; that is a
    // skip, not a failure.
    if (!database->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
    database_.emplace(std::move(**database));
  }

  // The data directory is two levels below the temporary one and does not exist yet, so Start must
  // create it; port 0 lets the system pick. Each call gives the same values, which the restart
  // test depends on.
  BackendOptions Options() const {
    return {.data_dir = data_.path() / "new" / "data",
            .host = "127.0.0.1",
            .port = 0,
            .database_url = database_ ? database_->url() : ""};
  }

  TempDirectory data_;
  std::optional<db::testing::TestDatabase> database_;
};

TEST_P(BackendTest, StartsOnAFreshDataDirectoryAndServes) {
  auto backend = Backend::Start(Options());
  ASSERT_TRUE(backend.ok()) << backend.error().message();
  const fs::path data_dir = Options().data_dir;
  EXPECT_NE((*backend)->port(), 0);
  EXPECT_EQ((*backend)->url(), "http://127.0.0.1:" + std::to_string((*backend)->port()));
  EXPECT_EQ((*backend)->publishable_key().rfind("lmr_pk_", 0), 0u);
  // The created data directory is owner-only, and the generated signing key is written beneath it.
  EXPECT_EQ(Permissions(data_dir), 0700);
  EXPECT_TRUE(fs::exists(data_dir / "secrets" / "jwt_secret"));
  // Only the SQLite engine leaves a database file in the data directory.
  EXPECT_EQ(fs::exists(data_dir / "lumeric.db"), GetParam() == db::Engine::kSqlite);

  HttpConnection connection((*backend)->port());
  auto config = connection.Send("GET", "/config.json");
  EXPECT_EQ(config.status, 200);
  // The comparison is of whole JSON values, so /config.json must carry exactly these two members.
  EXPECT_EQ(boost::json::parse(config.body),
            (boost::json::object{{"projectUrl", (*backend)->url()},
                                 {"publishableKey", (*backend)->publishable_key()}}));

  const std::string key = (*backend)->publishable_key();
  // A fresh database answers an existing table with an empty array. A table that does not exist is
  // 404, with the error code in the JSON body.
  auto books = connection.Send("GET", "/rest/v1/books?select=id",
                               {{"apikey", key}, {"Authorization", "Bearer " + key}});
  EXPECT_EQ(books.status, 200) << books.body;
  EXPECT_EQ(books.body, "[]");
  auto missing = connection.Send("GET", "/rest/v1/no_such_table", {{"apikey", key}});
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(boost::json::parse(missing.body).at("code"), "PGRST205");
}

TEST_P(BackendTest, KeepsItsKeyAndDatabaseAcrossRestarts) {
  std::string key;
  {
    // Stop is called twice and then once more by the destructor at the end of the scope, so it
    // must be idempotent. The second Start must then read the same key back from the same data
    // directory and database.
    auto first = Backend::Start(Options());
    ASSERT_TRUE(first.ok()) << first.error().message();
    key = (*first)->publishable_key();
    (*first)->Stop();
    (*first)->Stop();
  }
  auto second = Backend::Start(Options());
  ASSERT_TRUE(second.ok()) << second.error().message();
  EXPECT_EQ((*second)->publishable_key(), key);
}

// Test names carry the engine name rather than an index.
INSTANTIATE_TEST_SUITE_P(Engines, BackendTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

// A second service on the first one's port must fail with kUnavailable.
TEST(BackendStartTest, ReportsATakenPort) {
  TempDirectory data;
  auto first =
      Backend::Start({.data_dir = data.path(), .host = "127.0.0.1", .port = 0, .database_url = ""});
  ASSERT_TRUE(first.ok()) << first.error().message();
  auto second = Backend::Start(
      {.data_dir = data.path(), .host = "127.0.0.1", .port = (*first)->port(), .database_url = ""});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().code(), StatusCode::kUnavailable);
}

// lumeric-server as a child process with its standard output and error on pipes.
class ServerProcess {
 public:
  // The pipes are close-on-exec so the parent's read ends do not leak into the server. dup2 does
  // not copy that flag, so the copies that become the child's standard output and error stay open
  // across execv.
  explicit ServerProcess(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    pid_ = ::fork();
    // In the child only. _exit(127) when execv fails keeps the child from running on into the
    // test's own code.
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      // execv takes mutable char pointers; the strings stay alive because the child either becomes
      // the server or exits.
      std::vector<char*> argv{const_cast<char*>(LUMERIC_SERVER_BINARY)};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has closed its write ends, so its reads see end of file once the child's copies
    // close.
    stdout_ = out[0];
    stderr_ = err[0];
  }
  ~ServerProcess() {
    // A server still running when the test ends is killed and reaped.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    ::close(stdout_);
    ::close(stderr_);
  }

  // The next line of standard output; empty at its end.
  std::string ReadLine() { return Read(stdout_, true); }
  // Returns only at end of file, which comes when the child's standard error closes, normally at
  // exit.
  std::string ReadAllErrors() { return Read(stderr_, false); }
  void Signal(int signal) { ::kill(pid_, signal); }

  // The exit status; -1 when the process did not exit normally.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    // A process ended by a signal, such as the destructor's SIGKILL, reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // Reads one byte at a time so nothing past the newline is consumed, and the next ReadLine starts
  // on the following line. The newline itself is dropped, and reading stops at end of file or on a
  // read error.
  static std::string Read(int fd, bool one_line) {
    std::string text;
    char c;
    while (::read(fd, &c, 1) == 1) {
      if (one_line && c == '\n') break;
      text += c;
    }
    return text;
  }

  pid_t pid_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  bool exited_ = false;
};

// Parameterised by the signal sent: SIGTERM and SIGINT must both stop the server cleanly.
class ServerExecutableStopTest : public ::testing::TestWithParam<int> {};

TEST_P(ServerExecutableStopTest, ServesUntilTheSignalAndExitsZero) {
  TempDirectory data;
  ServerProcess server({"--data", data.path().string(), "--port", "0"});
  // Port 0 was asked for, so the chosen port is read from the server's first line.
  const std::string ready = server.ReadLine();
  std::smatch match;
  ASSERT_TRUE(std::regex_match(
      ready, match, std::regex(R"(lumeric-server listening on http://127\.0\.0\.1:(\d+))")))
      << ready << server.ReadAllErrors();
  const int port = std::stoi(match[1]);
  EXPECT_NE(port, 0);
  {
    // A connection kept open after one request checks that stopping closes idle connections
    // instead of waiting on them.
    HttpConnection idle(static_cast<uint16_t>(port));
    EXPECT_EQ(idle.Send("GET", "/config.json").status, 200);
    server.Signal(GetParam());
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_TRUE(idle.ClosedByServer());
  }
  // After the stop, standard output has one more line and standard error has nothing.
  EXPECT_EQ(server.ReadLine().rfind("lumeric-server stopped", 0), 0u);
  EXPECT_EQ(server.ReadAllErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerExecutableStopTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "Sigterm" : "Sigint";
                         });

struct RefusalCase {
  std::string name;
  std::vector<std::string> arguments;  // DATA stands for a fresh data directory
  std::string message;                 // expected in the one line on standard error
};

// Lets gtest show a case by its name in failure messages.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class ServerExecutableRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ServerExecutableRefusalTest, ExitsOneWithOneLineOnStandardError) {
  TempDirectory data;
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments) {
    if (argument == "DATA") argument = data.path().string();
  }
  ServerProcess server(arguments);
  // Standard error is drained before waiting, so the child cannot block writing to a full pipe
  // while the test waits for it to exit.
  const std::string errors = server.ReadAllErrors();
  EXPECT_EQ(server.Wait(), 1);
  EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
  // The refusal must be a single line: the test counts newlines as well as finding the substring.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  // Nothing on standard output: a refused start never reports that it is listening.
  EXPECT_EQ(server.ReadLine(), "");
}

// WeakJwtSecret passes LoadSettings, which accepts any text for jwt_secret, so that refusal comes
// from start-up. UnreachableDatabase points at port 1 on the loopback address.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerExecutableRefusalTest,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"NoDataDirectory", {"--port", "0"}, "no data directory"},
        {"BadPort", {"--data", "DATA", "--port", "eighty"}, "port"},
        {"UnknownOption", {"--data", "DATA", "--colour", "blue"}, "unknown option --colour"},
        {"WeakJwtSecret", {"--data", "DATA", "--port", "0", "--jwt-secret", "short"}, "jwt_secret"},
        {"UnreachableDatabase",
         {"--data", "DATA", "--port", "0", "--database", "postgres://nobody@127.0.0.1:1/none"},
         "database"},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lumeric
