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

// The word-at-a-time scan against the plain definition, for every byte at every position of a
// text longer than two words (so the word loop and the tail both see it), behind plain text and
// behind bytes that are close to special (0x20, 0x7f, UTF-8 lead and trail bytes), from several
// starting points.
TEST(JsonTextTest, NextSpecialFindsTheFirstByteToEscape) {
  const auto reference = [](const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x20 || byte == '"' || byte == '\\') return i;
    }
    return text.size();
  };
  for (const std::string& filler :
       {std::string("abcdefgh"), std::string("\x20\x7f\xC3\xA9\xFF!#[")}) {
    for (size_t at = 0; at < 19; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text;
        while (text.size() < 19) text += filler;
        text.resize(19);
        text[at] = static_cast<char>(value);
        for (size_t from : {size_t{0}, at / 2, at, at + 1}) {
          ASSERT_EQ(NextJsonSpecial(text, from), reference(text, from))
              << "byte " << value << " at " << at << " from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumeric
