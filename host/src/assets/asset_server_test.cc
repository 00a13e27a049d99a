/*
 * Tests the packed test table end to end: each file comes back byte-identical to its source under
 * testdata, the path rules and fallbacks pick the expected file and content type, and table
 * creation and reading refuse malformed input.
 */
#include "assets/asset_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/asset_table.h"

namespace lumeric::host::assets {
namespace {

// The table this test links was packed at build time from testdata/.
const AssetTable& Table() {
  // Built once on first use; value() is taken unchecked, so the packed table must pass Create.
  static const AssetTable table = AssetTable::Create(EmbeddedAssets()).value();
  return table;
}

std::string TestFile(const std::string& path) {
  // The testdata folder is given by the build as LUMERIC_ASSET_TESTDATA; binary mode keeps images
  // byte for byte.
  std::ifstream in(std::filesystem::path(LUMERIC_ASSET_TESTDATA) / path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AssetServerTest, PackedTableHoldsEveryFileUnderItsPath) {
  // Eight entries are packed; five are checked by name here and the rest are reached through the
  // path cases.
  EXPECT_EQ(Table().size(), 8u);
  for (const char* path : {"index.html", "_redirects", "og-default.png", "file with space.txt",
                           "assets/index-Bko4FgZn.js"}) {
    const AssetEntry* entry = Table().Find(std::string("/") + path);
    ASSERT_NE(entry, nullptr) << path;
    EXPECT_EQ(AssetTable::Read(*entry).value(), TestFile(path)) << path;
  }
}

TEST(AssetServerTest, PathRulesAndFallbacks) {
  struct Case {
    const char* request;
    const char* served;  // the file whose bytes come back
    const char* type;
  };
  // Unknown routes and missing assets such as "/assets/missing-x.js" fall back to index.html,
  // "/blog/post" gains ".html", "/docs" gains "/index.html", "%20" decodes to a space while the
  // malformed "%zz" stays and so falls back; "_redirects" has no known extension, so it is plain
  // bytes.
  const Case cases[] = {
      {"/", "index.html", "text/html"},
      {"", "index.html", "text/html"},
      {"/index.html", "index.html", "text/html"},
      {"/app/books", "index.html", "text/html"},
      {"/app/books/", "index.html", "text/html"},
      {"/auth", "index.html", "text/html"},
      {"/assets/index-CjKYzQMM.css", "assets/index-CjKYzQMM.css", "text/css"},
      {"/assets/index-Bko4FgZn.js", "assets/index-Bko4FgZn.js", "text/javascript"},
      {"/assets/missing-x.js", "index.html", "text/html"},
      {"/_redirects", "_redirects", "application/octet-stream"},  // served, never applied
      {"/blog/post", "blog/post.html", "text/html"},
      {"/docs", "docs/index.html", "text/html"},
      {"/docs/", "docs/index.html", "text/html"},
      {"/file%20with%20space.txt", "file with space.txt", "text/plain"},
      {"/file with space.txt", "file with space.txt", "text/plain"},
      {"/%zz", "index.html", "text/html"},
      {"/og-default.png", "og-default.png", "image/png"},
  };
  for (const Case& c : cases) {
    const platform::SchemeResponse response = ServeAsset(Table(), c.request);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(response.body, TestFile(c.served)) << c.request;
    EXPECT_EQ(response.content_type, c.type) << c.request;
  }
}

TEST(AssetTableTest, RefusesTablesWithoutIndexOrWithTwins) {
  static const unsigned char kByte[] = {0};
  // Fields are path, data, compressed size and recorded raw size; one byte of data suffices
  // because Create never decompresses.
  const AssetEntry without_index[] = {{"/a.js", kByte, 1, 0}};
  EXPECT_EQ(AssetTable::Create(without_index).error().code(), StatusCode::kInternal);
  const AssetEntry twins[] = {{"/index.html", kByte, 1, 0}, {"/index.html", kByte, 1, 0}};
  EXPECT_EQ(AssetTable::Create(twins).error().code(), StatusCode::kInternal);
}

TEST(AssetTableTest, DamagedDataIsAnErrorNotAFile) {
  static const unsigned char kNotBrotli[] = {0xff, 0xff, 0xff, 0xff};
  // These bytes fail to decode whatever the recorded size, so Read errors and serving "/" answers
  // 500.
  const AssetEntry entries[] = {{"/index.html", kNotBrotli, sizeof kNotBrotli, 10}};
  const AssetTable table = AssetTable::Create(entries).value();
  EXPECT_FALSE(AssetTable::Read(*table.Find("/index.html")).ok());
  EXPECT_EQ(ServeAsset(table, "/").status, 500);
}

}  // namespace
}  // namespace lumeric::host::assets
