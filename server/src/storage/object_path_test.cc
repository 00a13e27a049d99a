/*
 * Tests that object paths split into the expected segments, that traversal and odd paths are
 * refused with kInvalidArgument, and that encoded separators are found in both hex cases but not
 * in incomplete or double-encoded escapes.
 */
#include "storage/object_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumeric::storage {
namespace {

using namespace std::string_literals;

// Only the exact segments "." and ".." are refused. Dots inside a name, a "..." segment, spaces
// and non-ASCII text all pass.
TEST(ObjectPathTest, SplitsWellFormedPaths) {
  struct Case {
    std::string name;
    std::string path;
    std::vector<std::string> segments;
  };
  const std::vector<Case> cases = {
      {"one segment", "a.png", {"a.png"}},
      {"planner image",
       "u1/character/temp-1700000000000/1700000000001.jpg",
       {"u1", "character", "temp-1700000000000", "1700000000001.jpg"}},
      {"spaces, dots inside names and non-ASCII",
       "u1/my ..pic/été.v2.png",
       {"u1", "my ..pic", "été.v2.png"}},
      {"a segment of three dots", "u1/.../x", {"u1", "...", "x"}},
  };
  for (const Case& c : cases) {
    auto segments = ObjectPathSegments(c.path);
    ASSERT_TRUE(segments.ok()) << c.name << ": " << segments.error().message();
    EXPECT_EQ(*segments, c.segments) << c.name;
  }
}

// "too long" is 3 + 1024 = 1027 bytes, over the 1024 limit. The NUL case needs the `s` suffix;
// without it the string would end at the NUL and leave the valid "u1/a". The UTF-8 case has a lead
// byte with no continuation byte after it.
TEST(ObjectPathTest, RefusesTraversalAndOddPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"parent segment", "u1/../u2/a.png"},
      {"leading parent segment", "../a.png"},
      {"current segment", "u1/./a.png"},
      {"trailing parent segment", "u1/.."},
      {"leading slash", "/u1/a.png"},
      {"trailing slash", "u1/"},
      {"doubled slash", "u1//a.png"},
      {"backslash", "u1\\..\\a.png"},
      {"NUL", "u1/a\0.png"s},
      {"line break", "u1/a\n.png"},
      {"DEL", "u1/a\x7f.png"},
      {"ill-formed UTF-8", "u1/\xc3(.png"},
      {"too long", "u1/" + std::string(kMaxObjectPathBytes, 'a')},
  };
  for (const auto& [name, path] : cases) {
    auto segments = ObjectPathSegments(path);
    EXPECT_FALSE(segments.ok()) << name;
    if (!segments.ok()) {
      EXPECT_EQ(segments.error().code(), StatusCode::kInvalidArgument) << name;
    }
  }
}

// "%252F" is false because its first escape is "%25", after which "2F" is plain text. "a%2" and a
// bare "%" at the end are too short to be an escape.
TEST(ObjectPathTest, FindsEncodedSeparators) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/storage/v1/object/avatars/u1/a.png", false},
      {"/storage/v1/object/avatars/u1/my%20pic%C3%A9.png", false},
      {"/storage/v1/object/avatars/u1%2F..%2Fu2/a.png", true},
      {"/storage/v1/object/avatars/u1%2f..%2fu2/a.png", true},
      {"/storage/v1/object/avatars/u1%5C..%5Ca.png", true},
      {"/storage/v1/object/avatars/u1%5c..%5ca.png", true},
      {"/storage/v1/object/avatars/u1/a%2", false},
      {"/storage/v1/object/avatars/u1/a%", false},
      {"/storage/v1/object/avatars/u1/%252F", false},  // an encoded percent sign, then "2F"
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(HasEncodedSeparator(path), expected) << path;
  }
}

}  // namespace
}  // namespace lumeric::storage
