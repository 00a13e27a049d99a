#include "common/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeric {
namespace {

struct JsonStringCase {
  std::string name;
  std::string text;
  std::string expected;
};

TEST(JsonTextTest, EscapesAsPostgresWritesJson) {
  const JsonStringCase cases[] = {
      {"empty", "", R"("")"},
      {"plain", "a b/c", R"("a b/c")"},
      {"quote and backslash", R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"named controls", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other controls", std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"delete and UTF-8 kept", "\x7f\xC3\xA9", "\"\x7f\xC3\xA9\""},
      {"escapes at both ends of plain runs", "\"one\ntwo\t", R"("\"one\ntwo\t")"},
  };
  for (const auto& c : cases) {
    std::string out = "[";
    AppendJsonString(c.text, out);
    EXPECT_EQ(out, "[" + c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumeric
