/*
 * Checks IsJsonbText against a table of named texts and against random joins of fragments. In
 * both, every text it accepts is parsed with ParseJsonb and printed with JsonbText, and must come
 * back unchanged. The table also fixes which texts are accepted. A fixed seed keeps the random run
 * the same on every run, so a failure reproduces.
 */
#include "db/pg_jsonb.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace lumeric::db::pg {
namespace {

// What IsJsonbText promises: a text it accepts is what jsonb prints for it.
void ExpectPrintsItself(const std::string& text) {
  // A refused text carries no promise, so nothing more is checked for it; only accepted texts must
  // round-trip.
  if (!IsJsonbText(text)) return;
  auto parsed = ParseJsonb(text);
  ASSERT_TRUE(parsed.ok()) << text;
  EXPECT_EQ(JsonbText(parsed.value()), text);
}

TEST(JsonbTextTest, RecognisesJsonbsOwnTextOnly) {
  // 65 nested arrays: valid JSON, but deeper than the scan accepts, so the case below expects
  // refusal.
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  struct Case {
    std::string name, text;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"section content", R"({"html": "<p>It was a dark night.</p>", "version": 3})", true},
      {"nested", R"({"a": [true, false, null], "bb": {"c": -0.5, "d": 12345678901234567890}})",
       true},
      {"named and unnamed escapes", R"("line\nnext\t\"quoted\" \\ \u001f \u007f")", false},
      {"escapes jsonb prints", R"("line\nnext\t\"quoted\" \\ \u001f")", true},
      {"raw non-ASCII and DEL", "\"é \xe2\x80\x94 \x7f\"", true},
      {"empty containers and key", R"({"": [], "a": {}})", true},
      {"scalars", "0", true},
      {"compact", R"({"a":1})", false},
      {"keys out of order", R"({"b": 1, "a": 2})", false},
      {"longer key first", R"({"aa": 1, "b": 2})", false},
      {"repeated key", R"({"a": 1, "a": 2})", false},
      {"fraction zero", "1.50", false},
      {"exponent", "1e2", false},
      {"negative zero", "-0", false},
      {"leading zero", "01", false},
      {"space around", " 1", false},
      {"trailing space", "[1, 2] ", false},
      {"escaped slash", R"("\/")", false},
      {"escape of a printable", R"("\u00e9")", false},
      {"upper-case hex", R"("\u001F")", false},
      {"named control as hex", R"("\u000a")", false},
      {"NUL", R"("\u0000")", false},
      {"raw control", "\"a\tb\"", false},
      {"not UTF-8", "\"\xff\"", false},
      {"escape in a key", R"({"a\n": 1})", false},
      {"too deep for the scan", deep, false},
      {"unterminated", R"({"a": 1)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsJsonbText(c.text), c.accepted) << c.name;
    // Runs for every case, so an accepted case must also print itself, not only match its expected
    // flag.
    ExpectPrintsItself(c.text);
  }
}

// Random texts from fragments, most of them not JSON at all: whatever is accepted prints itself.
TEST(JsonbTextTest, AcceptedTextsPrintThemselves) {
  const std::vector<std::string> fragments = {
      "{",    "}",     "[",     "]",      ", ",      ",",           ": ",
      ":",    "\"a\"", "\"b\"", "\"aa\"", "\"\\n\"", "\"\\u001f\"", "\"é\"",
      "1",    "10",    "0.5",   "1.50",   "-0",      "-2",          "true",
      "null", " ",     "\"\"",  "e3",     ".",       "\"\\/\"",     "\"\\u000a\""};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
  // Each text joins 1 to 14 fragments; pieces such as "e3", "." and "-0" make most joins invalid
  // JSON.
  std::uniform_int_distribution<int> length(1, 14);
  int accepted = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += fragments[pick(random)];
    if (IsJsonbText(text)) ++accepted;
    ExpectPrintsItself(text);
  }
  EXPECT_GT(accepted, 1000);  // the property was exercised, not only refusals
}

}  // namespace
}  // namespace lumeric::db::pg
