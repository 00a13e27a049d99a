/*
 * Table-driven checks of the value codec: each case feeds one input to CanonicalFromText,
 * CanonicalFromJson or SameValue and expects canonical text, an error code or a match result. A
 * separate test drives FormatTimestampMillis and ParseTimestampMillis directly, round-tripping
 * milliseconds and listing spellings that must be rejected.
 */
#include "store/value_codec.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "store/timestamps.h"

namespace lumeric::store {
namespace {

using schema::ColumnType;

// Shared by the text and JSON tests; `name` is printed with every failing assertion so the broken
// case can be found.
struct TextCase {
  std::string name;
  ColumnType type;
  std::string input;
  std::string expected;  // canonical text, or the error code when `error`
  bool error = false;
};

TEST(ValueCodecTest, ReadsTextAsPostgresReadsEachType) {
  const TextCase cases[] = {
      {"uuid upper case", ColumnType::kUuid, "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11",
       "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
      {"uuid without hyphens", ColumnType::kUuid, "a0eebc999c0b4ef8bb6d6bb9bd380a11",
       "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
      {"bad uuid", ColumnType::kUuid, "abc", "22P02", true},
      {"integer", ColumnType::kInteger, " -42 ", "-42"},
      {"integer with plus", ColumnType::kInteger, "+7", "7"},
      {"integer overflow", ColumnType::kInteger, "2147483648", "22003", true},
      {"integer fraction", ColumnType::kInteger, "1.5", "22P02", true},
      {"numeric exponent", ColumnType::kNumeric, "1.5e3", "1.5e3"},
      {"numeric garbage", ColumnType::kNumeric, "1.5.3", "22P02", true},
      {"boolean words", ColumnType::kBoolean, "YES", "true"},
      {"boolean digit", ColumnType::kBoolean, "0", "false"},
      {"bad boolean", ColumnType::kBoolean, "maybe", "22P02", true},
      {"timestamp with offset", ColumnType::kTimestamptz, "2024-02-29T23:30:00.1239-02:00",
       "2024-03-01T01:30:00.124+00:00"},
      {"timestamp with space and Z", ColumnType::kTimestamptz, "2024-01-01 10:00Z",
       "2024-01-01T10:00:00.000+00:00"},
      {"date as timestamp", ColumnType::kTimestamptz, "2024-01-01",
       "2024-01-01T00:00:00.000+00:00"},
      {"impossible date", ColumnType::kTimestamptz, "2023-02-29T00:00:00Z", "22P02", true},
      {"date", ColumnType::kDate, "2024-05-06", "2024-05-06"},
      {"bad date", ColumnType::kDate, "05/06/2024", "22P02", true},
      {"jsonb reordered", ColumnType::kJsonb, R"js({ "bb": 1, "a": [true, null] })js",
       R"js({"a": [true, null], "bb": 1})js"},
      {"bad jsonb", ColumnType::kJsonb, "{a}", "22P02", true},
      {"jsonb nul", ColumnType::kJsonb, R"js(["\u0000"])js", "22P05", true},
      {"text array literal", ColumnType::kTextArray, R"js({a, "b c" ,NULL,"NULL"})js",
       R"js(["a","b c",null,"NULL"])js"},
      {"empty array", ColumnType::kTextArray, "{}", "[]"},
      {"uuid array", ColumnType::kUuidArray, "{A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11}",
       R"js(["a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"])js"},
      {"bad array", ColumnType::kTextArray, "a,b", "22P02", true},
      {"text keeps spaces", ColumnType::kText, " a ", " a "},
  };
  for (const auto& c : cases) {
    const auto result = CanonicalFromText(c.type, c.input);
    if (c.error) {
      // ASSERT ends the test at the first case whose success or failure is wrong, so later cases
      // never read a value from an error result.
      ASSERT_FALSE(result.ok()) << c.name;
      EXPECT_EQ(result.error().code, c.expected) << c.name;
    } else {
      // On an unexpected failure the error message is streamed with the case name.
      ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
      EXPECT_EQ(result.value(), c.expected) << c.name;
    }
  }
  // Checks the full message wording, which the loop does not, since it compares codes only.
  EXPECT_EQ(CanonicalFromText(ColumnType::kUuid, "abc").error().message,
            "invalid input syntax for type uuid: \"abc\"");
}

// Inputs pass through boost::json::parse, so `"5"` is a JSON string and `5` a number; the cases
// show which kinds each column accepts, such as a number refused for boolean and a string kept as
// a string for jsonb.
TEST(ValueCodecTest, ReadsJsonBodyValuesByColumnType) {
  const TextCase cases[] = {
      {"number to integer", ColumnType::kInteger, "5", "5"},
      {"string to integer", ColumnType::kInteger, R"js("5")js", "5"},
      {"fraction to integer", ColumnType::kInteger, "5.5", "22P02", true},
      {"string to integer fails", ColumnType::kInteger, R"js("first")js", "22P02", true},
      {"boolean", ColumnType::kBoolean, "true", "true"},
      {"number to boolean", ColumnType::kBoolean, "1", "22P02", true},
      {"number to text", ColumnType::kText, "1.5", "1.5"},
      {"object to text", ColumnType::kText, R"js({"b":1,"a":2})js", R"js({"a":2,"b":1})js"},
      {"string to jsonb stays a string", ColumnType::kJsonb, R"js("x")js", R"js("x")js"},
      {"array of strings", ColumnType::kTextArray, R"js(["a",null])js", R"js(["a",null])js"},
      {"array literal string", ColumnType::kTextArray, R"js("{a,b}")js", R"js(["a","b"])js"},
      {"nested array", ColumnType::kTextArray, R"js([["a"]])js", "22P02", true},
      {"object to uuid", ColumnType::kUuid, "{}", "22P02", true},
  };
  for (const auto& c : cases) {
    const auto result = CanonicalFromJson(c.type, boost::json::parse(c.input));
    if (c.error) {
      ASSERT_FALSE(result.ok()) << c.name;
      EXPECT_EQ(result.error().code, c.expected) << c.name;
    } else {
      ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
      EXPECT_EQ(result.value(), c.expected) << c.name;
    }
  }
}

// Pairs a stored form with a sent form: jsonb reordering and number scale, a literal against a
// JSON array, timestamp offsets, boolean spellings, exact text and nulls.
TEST(ValueCodecTest, ComparesStoredAndSentValuesByMeaning) {
  struct Case {
    std::string name;
    ColumnType type;
    std::optional<std::string> stored, sent;
    bool same;
  };
  const Case cases[] = {
      {"jsonb text forms", ColumnType::kJsonb, R"js({"b": [1, 2], "a": "x"})js",
       R"js({"a":"x","b":[1,2]})js", true},
      {"jsonb values differ", ColumnType::kJsonb, R"js({"a": 1})js", R"js({"a":2})js", false},
      {"jsonb stored forms differ", ColumnType::kJsonb, R"js({"a": "x"})js", R"js({"a": "y"})js",
       false},
      {"jsonb number scales", ColumnType::kJsonb, R"js({"a": 1.50})js", R"js({"a": 1.5})js", true},
      {"array forms", ColumnType::kTextArray, "{a,b}", R"js(["a","b"])js", true},
      {"array order matters", ColumnType::kTextArray, R"js(["b","a"])js", R"js(["a","b"])js",
       false},
      {"timestamp offsets", ColumnType::kTimestamptz, "2024-01-01T10:00:00.000+00:00",
       "2024-01-01T12:00:00+02:00", true},
      {"boolean forms", ColumnType::kBoolean, "t", "true", true},
      {"numeric scale", ColumnType::kNumeric, "1.50", "1.5", true},
      {"text is exact", ColumnType::kText, "a", "a ", false},
      {"null and value", ColumnType::kText, std::nullopt, "", false},
      {"nulls", ColumnType::kUuid, std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameValue(c.type, c.stored, c.sent), c.same) << c.name;
}

TEST(TimestampsTest, FormatsAndParsesAroundTheEpochAndLeapDays) {
  // Pins epoch edges and leap days: -1 ms is the last millisecond of 1969, 2000-02-29 exists, and
  // years past 9999 print with five digits.
  EXPECT_EQ(FormatTimestampMillis(0), "1970-01-01T00:00:00.000+00:00");
  EXPECT_EQ(FormatTimestampMillis(-1), "1969-12-31T23:59:59.999+00:00");
  EXPECT_EQ(FormatTimestampMillis(951'782'400'000), "2000-02-29T00:00:00.000+00:00");
  EXPECT_EQ(FormatTimestampMillis(1'734'153'645'007), "2024-12-14T05:20:45.007+00:00");
  EXPECT_EQ(FormatTimestampMillis(253'402'300'799'999), "9999-12-31T23:59:59.999+00:00");
  EXPECT_EQ(FormatTimestampMillis(253'402'300'800'000), "10000-01-01T00:00:00.000+00:00");
  // Formatting then parsing must give back the same milliseconds, including a value just over a
  // day before the epoch.
  for (const int64_t millis : {int64_t{-86'400'001}, int64_t{0}, int64_t{1'734'153'600'123}}) {
    EXPECT_EQ(ParseTimestampMillis(FormatTimestampMillis(millis)), millis);
  }
  // Hour 24 means midnight of the next day, and an offset may be written without a colon, as
  // `+0530`.
  EXPECT_EQ(ParseTimestampMillis("2024-01-01T24:00:00Z"), ParseTimestampMillis("2024-01-02"));
  EXPECT_EQ(ParseTimestampMillis("2024-01-01T10:00:00+0530"),
            ParseTimestampMillis("2024-01-01T04:30:00Z"));
  // Empty text, month 13, hour 25, a bare sign, a keyword and a point without digits must all be
  // refused.
  for (const char* bad : {"", "2024-13-01", "2024-01-01T25:00", "2024-01-01T10:00:00+", "now",
                          "2024-01-01T10:00:00.Z"}) {
    EXPECT_FALSE(ParseTimestampMillis(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace lumeric::store
