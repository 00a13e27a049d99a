/*
 * Runs IsValidUtf8 over a table of named byte strings, each with its expected verdict. The rows
 * cover the edges of each lead byte's second-byte range, truncated input and bad continuation
 * bytes, and inputs long enough to take the eight-byte ASCII skip.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeric {
namespace {

struct Utf8Case {
  std::string name;
  std::string bytes;
  bool valid;
};

TEST(Utf8Test, FollowsTable37) {
  // In the row "sequence across a run's end" (19 bytes), each eight-byte word from i = 0 to 7
  // reaches the lead byte at index 7. So the code goes byte by byte up to that lead byte, checks
  // the three-byte sequence, then skips eight 'b's at i = 10 and checks the last one alone.
  const Utf8Case cases[] = {
      {"empty", "", true},
      {"ascii with nul", std::string("a\0b", 3), true},
      {"two bytes", "\xC3\xA9", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"last code point", "\xF4\x8F\xBF\xBF", true},
      {"first after surrogates", "\xEE\x80\x80", true},
      {"lone continuation", "\xA9", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"truncated at end", "ab\xE2\x82", false},
      {"bad third byte", "\xE2\x82\x41", false},
      {"bad fourth byte", "\xF0\x9F\x98\xC0", false},
      {"valid then invalid", "\xC3\xA9\xFF", false},
      // Long runs, which are read eight bytes at a time.
      {"sequence across a run's end", std::string(7, 'a') + "\xE2\x82\xAC" + std::string(9, 'b'),
       true},
      {"bad byte after a run", std::string(16, 'a') + "\xFF" + std::string(8, 'b'), false},
      {"nul inside a run", std::string(16, '\0'), true},
      {"truncated after a run", std::string(9, 'a') + "\xE2\x82", false},
  };
  // EXPECT_EQ does not stop the test, so every row runs even after a failure, and the streamed
  // name shows which row failed.
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
  }
}

}  // namespace
}  // namespace lumeric
