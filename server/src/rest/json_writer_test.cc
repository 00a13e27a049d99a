/*
 * Checks CellJson against the exact JSON text expected for each column type and cast, then null
 * stripping in cells and rows, CSV quoting, and the canonical ordering that jsonb values pass
 * through.
 */
#include "rest/json_writer.h"

#include <gtest/gtest.h>

#include "store/json_canonical.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

// `json` holds the expected JSON text, or the expected error code when `error` is set.
struct CellCase {
  std::string name;
  ColumnType type;
  std::optional<std::string> cell;
  std::optional<ColumnType> cast;
  std::string json;  // or the error code
  bool error = false;
};

TEST(JsonWriterTest, WritesEachTypeFromItsTextForm) {
  // The cases cover both text forms an array cell may arrive in, a JSON array and a PostgreSQL
  // literal, along with rounding and refusals.
  const CellCase cases[] = {
      {"null", ColumnType::kInteger, std::nullopt, {}, "null"},
      {"uuid",
       ColumnType::kUuid,
       "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11",
       {},
       R"js("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11")js"},
      {"text escapes", ColumnType::kText, "a\"b\\c\n\x01", {}, R"js("a\"b\\c\n\u0001")js"},
      {"text not UTF-8", ColumnType::kText, "\xff", {}, "22021", true},
      {"integer", ColumnType::kInteger, "-12", {}, "-12"},
      {"numeric as float8 prints it", ColumnType::kNumeric, "1e+15", {}, "1e+15"},
      {"boolean", ColumnType::kBoolean, "true", {}, "true"},
      {"timestamp",
       ColumnType::kTimestamptz,
       "2024-01-01T10:00:00.000+00:00",
       {},
       R"js("2024-01-01T10:00:00.000+00:00")js"},
      {"jsonb in jsonb's order",
       ColumnType::kJsonb,
       R"js({"bb": 1, "a": {"d": 2.50, "c": null}})js",
       {},
       R"js({"a":{"c":null,"d":2.5},"bb":1})js"},
      {"array", ColumnType::kTextArray, R"js(["a","b"])js", {}, R"js(["a","b"])js"},
      {"array from a PostgreSQL literal", ColumnType::kUuidArray, "{}", {}, "[]"},
      {"::text of a number", ColumnType::kInteger, "5", ColumnType::kText, R"js("5")js"},
      {"::text of jsonb", ColumnType::kJsonb, R"js({"b":1,"a":[1,2]})js", ColumnType::kText,
       R"js("{\"a\": [1, 2], \"b\": 1}")js"},
      {"::text of an array", ColumnType::kTextArray, R"js(["a","b c"])js", ColumnType::kText,
       R"js("{a,\"b c\"}")js"},
      {"::integer rounds", ColumnType::kNumeric, "2.5", ColumnType::kInteger, "3"},
      {"::integer of text", ColumnType::kText, "abc", ColumnType::kInteger, "22P02", true},
      {"::boolean of text", ColumnType::kText, "yes", ColumnType::kBoolean, "true"},
      {"::jsonb of text", ColumnType::kText, R"js({"a":1})js", ColumnType::kJsonb,
       R"js({"a":1})js"},
  };
  for (const auto& c : cases) {
    // Each case runs with stripping off and with the cast given in that case, if any.
    const auto json = CellJson(c.type, c.cell, c.cast);
    if (c.error) {
      ASSERT_FALSE(json.ok()) << c.name;
      EXPECT_EQ(json.error().code, c.json) << c.name;
    } else {
      // json.error() is evaluated only when the assertion fails, which is when the result holds an
      // error.
      ASSERT_TRUE(json.ok()) << c.name << ": " << json.error().message;
      EXPECT_EQ(json.value(), c.json) << c.name;
    }
  }
}

TEST(JsonWriterTest, StripsNullsOnRequest) {
  // Inside a cell, stripping removes null object members at every depth but keeps nulls that are
  // array elements: [null,{"c":null}] becomes [null,{}].
  const auto json =
      CellJson(ColumnType::kJsonb, R"js({"a":null,"b":[null,{"c":null}]})js", {}, true);
  EXPECT_EQ(json.value(), R"js({"b":[null,{}]})js");
  const std::vector<JsonObject> rows = {{{"a", "1"}, {"b", "null"}}};
  // At row level, only members whose JSON text is exactly "null" are dropped.
  EXPECT_EQ(JsonArray(rows, true), R"js([{"a":1}])js");
  EXPECT_EQ(JsonArray(rows, false), R"js([{"a":1,"b":null}])js");
}

TEST(JsonWriterTest, WritesCsvWithQuotesOnlyWhereNeeded) {
  const std::vector<JsonObject> rows = {
      {{"title", R"js("plain")js"}, {"n", "1"}, {"meta", R"js({"a":1})js"}},
      {{"title", R"js("a, \"b\"\nc")js"}, {"n", "null"}, {"meta", "[]"}},
  };
  // meta is quoted because it contains quotes, n's null gives an empty field, and the second title
  // holds a comma, quotes and a newline, so it is quoted with its quotes doubled.
  EXPECT_EQ(Csv(rows), "title,n,meta\nplain,1,\"{\"\"a\"\":1}\"\n\"a, \"\"b\"\"\nc\",,[]");
  EXPECT_EQ(Csv({}), "");
}

TEST(JsonCanonicalTest, OrdersKeysAsJsonbAndKeepsTheLastOfRepeatedOnes) {
  // Shorter keys sort first, then bytewise, so "b" comes before "aa"; the repeated "a" keeps 4;
  // 1.0 becomes 1 and 1e2 becomes 100.
  EXPECT_EQ(store::CanonicalJson(R"js({"b":1,"aa":2,"a":3,"a":4,"ab":[1.0,1e2,-0.5]})js"),
            R"js({"a":4,"b":1,"aa":2,"ab":[1,100,-0.5]})js");
  // Invalid UTF-8, a number outside a double's range and a trailing comma are each rejected.
  EXPECT_FALSE(store::CanonicalJson("{\"a\":\"\xff\"}").has_value());
  EXPECT_FALSE(store::CanonicalJson("[1e400]").has_value());
  EXPECT_FALSE(store::CanonicalJson("[1,]").has_value());
}

}  // namespace
}  // namespace lumeric::rest
