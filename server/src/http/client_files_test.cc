/*
 * Tests ClientFiles against a temporary folder holding a client build, with one extra file beside
 * it. A table checks served paths, content types and cache headers. Further tests try to leave the
 * folder and check the empty-root case.
 */
#include "http/client_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/testing/temp_directory.h"

namespace lumeric::http {
namespace {

// Returns the first exact-name match, or an empty string when absent; the 404 row relies on that,
// since its response has no Cache-Control.
std::string HeaderOf(const HttpResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

class ClientFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // secret.txt is written at the temp folder's top level, one level above the served client
    // folder, so escaping paths have a real target to reach.
    std::filesystem::create_directories(dir_.path() / "client" / "assets");
    Write("client/index.html", "<html>page</html>");
    Write("client/assets/index-abc123.js", "export {}");
    // Only body bytes are compared, so these few bytes stand in for the file's content.
    Write("client/favicon.png", "\x89PNG");
    Write("secret.txt", "outside the client");
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / name, std::ios::binary) << text;
  }
  test_support::TempDirectory dir_;
  // Declared after dir_, so the temp folder exists when files_ is built from its path.
  ClientFiles files_{dir_.path() / "client"};
};

TEST_F(ClientFilesTest, ServesFilesWithTheirTypesAndCachingRules) {
  struct Case {
    std::string path;
    int status;
    std::string body;
    std::string content_type;
    std::string cache;
  };
  // "/" and deep links answer the page, the hashed asset gets the year-long cache, and a stale
  // asset name answers 404 instead of the page.
  const Case cases[] = {
      {"/", 200, "<html>page</html>", "text/html; charset=utf-8", "no-cache"},
      {"/index.html", 200, "<html>page</html>", "text/html; charset=utf-8", "no-cache"},
      {"/app/books", 200, "<html>page</html>", "text/html; charset=utf-8", "no-cache"},
      {"/app/book/1/analytics", 200, "<html>page</html>", "text/html; charset=utf-8", "no-cache"},
      {"/assets/index-abc123.js", 200, "export {}", "text/javascript; charset=utf-8",
       "public, max-age=31536000, immutable"},
      {"/favicon.png", 200, "\x89PNG", "image/png", "no-cache"},
      {"/assets/index-old999.js", 404, "Not found", "text/plain; charset=utf-8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse response = files_.Serve(c.path);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(HeaderOf(response, "Content-Type"), c.content_type);
    EXPECT_EQ(HeaderOf(response, "Cache-Control"), c.cache);
  }
}

TEST_F(ClientFilesTest, NeverLeavesTheClientFolder) {
  // The last path is built with an explicit length so its embedded NUL stays in the string.
  // Rejected paths such as "/.//index.html" fall back to the page.
  const std::string paths[] = {
      "/../secret.txt", "/assets/../../secret.txt", "/..",
      "/.//index.html", "/a\\..\\..\\secret.txt",   std::string("/x\0/../../secret.txt", 20)};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const HttpResponse response = files_.Serve(path);
    // Only checks that the secret's text never comes back; these paths may still answer the page
    // with 200.
    EXPECT_NE(response.body, "outside the client");
  }
}

TEST(ClientFilesWithoutABuild, AnswersNotFound) {
  // A default-constructed path is empty, so Serve answers 404 before touching the file system.
  EXPECT_EQ(ClientFiles({}).Serve("/").status, 404);
}

}  // namespace
}  // namespace lumeric::http
