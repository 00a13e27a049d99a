// Values go in as the text a client sends and come out as the text the REST engine writes; both
// engines must agree with each other and with PostgreSQL's own reading of the input.
#include "schema/ddl.h"

#include <gtest/gtest.h>

#include <regex>

#include "db/testing/test_database.h"
#include "schema/migrations.h"
#include "schema/testing/rows.h"

namespace lumeric::schema {
namespace {

using db::testing::EngineName;
using db::testing::EngineTest;
using testing::Cell;

// One column of every type.
const Table& Samples() {
  // Built once, on the first call, as a function-local static. The fixture's migration, every
  // insert and every select use this same Table, so the schema and the rows always agree.
  static const Table table = [] {
    // id comes first and is the only column marked NOT NULL. Each sample column sets only a name
    // and a type, so an insert can fill one of them and leave the rest out.
    Table samples{.name = "samples",
                  .columns = {Column{.name = "id", .type = ColumnType::kUuid, .not_null = true}}};
    for (const auto& [name, type] : std::vector<std::pair<std::string, ColumnType>>{
             {"a_uuid", ColumnType::kUuid},
             {"a_text", ColumnType::kText},
             {"an_integer", ColumnType::kInteger},
             {"a_numeric", ColumnType::kNumeric},
             {"a_boolean", ColumnType::kBoolean},
             {"a_timestamptz", ColumnType::kTimestamptz},
             {"a_date", ColumnType::kDate},
             {"a_jsonb", ColumnType::kJsonb},
             {"a_text_array", ColumnType::kTextArray},
             {"a_uuid_array", ColumnType::kUuidArray}}) {
      samples.columns.push_back(Column{.name = name, .type = type});
    }
    return samples;
  }();
  return table;
}

// Each engine gets its own instance, from the instantiation at the end. SetUp migrates the
// database to version 1 of a catalogue that holds Samples() alone.
class DdlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Once the base fixture has skipped this engine, there is no database to migrate, so SetUp
    // stops here.
    if (IsSkipped()) return;
    const Status migrated = MigrateTo(db(), Catalogue({Samples()}), 1);
    ASSERT_TRUE(migrated.ok()) << migrated.message();
  }

  // Stores `input` in `column` and reads it back.
  Result<Cell, db::DbError> RoundTrip(const std::string& column, const Cell& input) {
    // Held in an optional because a Result cannot be left empty. Each path of the callback assigns
    // it before returning.
    std::optional<Result<Cell, db::DbError>> outcome;
    testing::Write(db(), [&](db::Transaction& tx) {
      // A refused input ends here. Its DbError carries the SQLSTATE that
      // BadInputFailsWithPostgresCodes compares.
      auto id = testing::InsertRow(tx, Samples(), {{column, input}});
      if (!id.ok()) {
        outcome = id.error();
        return false;
      }
      auto row = testing::SelectRow(tx, Samples(), {column}, *id);
      if (!row.ok()) {
        outcome = row.error();
        return false;
      }
      // Only one column is selected, so element 0 is its text, or nullopt for SQL NULL.
      outcome = Cell(row->value().at(0));
      return true;
    });
    return *std::move(outcome);
  }
};

// The SQLite file is written by other tools too (the sqlite3 shell, test set-ups), which lack the
// service's own functions: the tables, checks and indexes the schema keeps use none of them.
TEST(DdlSchemaTest, SqliteSchemaNeedsNoFunctionOfTheService) {
  // The \b keeps a longer identifier such as `mylumeric_x(` from matching, while `lumeric_x(`
  // matches.
  const std::regex kServiceFunctionCall(R"(\blumeric_[a-z_]+\()");
  const Catalogue& catalogue = Catalogue::Current();
  // For each version, collects what Step would run: the schema statements plus the
  // ChangeStatements of every change of that version. Only whether a call appears matters, not the
  // order.
  for (int version = 1; version <= catalogue.version(); ++version) {
    std::vector<std::string> statements = SchemaStatements(db::Engine::kSqlite, catalogue, version);
    for (const SchemaChange& change : catalogue.changes()) {
      if (change.version != version) continue;
      for (std::string& statement : ChangeStatements(db::Engine::kSqlite, catalogue, change)) {
        statements.push_back(std::move(statement));
      }
    }
    for (const std::string& statement : statements) {
      // Seeds and backfills run once, through the service's own connection.
      if (statement.starts_with("INSERT") || statement.starts_with("UPDATE")) continue;
      // A call, not a table whose name begins alike.
      EXPECT_FALSE(std::regex_search(statement, kServiceFunctionCall)) << statement;
    }
  }
}

// Each input must read back as `expected` on both engines. Afterwards every sample column is given
// NULL and must read back as NULL.
TEST_P(DdlTest, ValuesComeBackInOneCanonicalText) {
  struct Case {
    std::string name, column, input, expected;
  };
  // Numeric follows float8's shortest text: 0.00001 reads 1e-05 and 1e15 reads 1e+15. Numbers
  // inside jsonb keep their numeric text, so 2.50 stays 2.50 and 1E2 becomes 100. Timestamps move
  // to UTC and round to milliseconds: 14:34:56.7894+02:00 becomes 12:34:56.789+00:00, and .7896
  // becomes .790.
  const std::vector<Case> cases = {
      {"uuid upper case", "a_uuid", "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11",
       "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
      {"uuid braces, odd hyphens", "a_uuid", "{a0eebc99-9c0b4ef8-bb6d6bb9-bd380a11}",
       "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"},
      {"text as is", "a_text", "line\nbreak 'quote' \"dq\" ünïcödé",
       "line\nbreak 'quote' \"dq\" ünïcödé"},
      {"integer", "an_integer", " -42 ", "-42"},
      {"numeric fraction", "a_numeric", "2.50", "2.5"},
      {"numeric whole", "a_numeric", "100", "100"},
      {"numeric small", "a_numeric", "0.00001", "1e-05"},
      {"numeric large", "a_numeric", "1e15", "1e+15"},
      {"numeric shortest", "a_numeric", "0.1", "0.1"},
      {"boolean word", "a_boolean", "true", "true"},
      {"boolean letter", "a_boolean", "f", "false"},
      {"boolean yes", "a_boolean", "YES", "true"},
      {"boolean off", "a_boolean", "off", "false"},
      {"boolean digit", "a_boolean", "1", "true"},
      {"timestamp Z", "a_timestamptz", "2024-05-01T12:34:56.789Z", "2024-05-01T12:34:56.789+00:00"},
      {"timestamp offset, rounded", "a_timestamptz", "2024-05-01 14:34:56.7894+02:00",
       "2024-05-01T12:34:56.789+00:00"},
      {"timestamp rounds up", "a_timestamptz", "2024-05-01T12:34:56.7896+00",
       "2024-05-01T12:34:56.790+00:00"},
      {"timestamp crosses a leap day", "a_timestamptz", "2024-02-29T23:30:00-01:00",
       "2024-03-01T00:30:00.000+00:00"},
      {"timestamp without seconds", "a_timestamptz", "2024-05-01T12:34",
       "2024-05-01T12:34:00.000+00:00"},
      {"timestamp from a date", "a_timestamptz", "2024-05-01", "2024-05-01T00:00:00.000+00:00"},
      {"timestamp already canonical", "a_timestamptz", "2024-02-29T23:59:59.999+00:00",
       "2024-02-29T23:59:59.999+00:00"},
      {"date", "a_date", "2024-02-29", "2024-02-29"},
      {"date from a timestamp", "a_date", "2024-05-01T23:59:59", "2024-05-01"},
      {"jsonb key order and spacing", "a_jsonb", R"({"bb":1,"a":[1,2.50,{"c":null}],"aa":true})",
       R"({"a": [1, 2.50, {"c": null}], "aa": true, "bb": 1})"},
      {"jsonb last duplicate wins", "a_jsonb", R"({"k":1,"k":2})", R"({"k": 2})"},
      {"jsonb escapes", "a_jsonb", R"("\u00e9\n\/\u001f\"")", R"("é\n/\u001f\"")"},
      {"jsonb numbers as numeric", "a_jsonb", "[1E2, -0, 0.0, 1.0e-2, 12345678901234567890]",
       "[100, 0, 0.0, 0.010, 12345678901234567890]"},
      {"jsonb scalar", "a_jsonb", "  \"just text\"  ", "\"just text\""},
      {"jsonb null is a value", "a_jsonb", "null", "null"},
      {"jsonb already in stored form", "a_jsonb", R"({"a": [-0.5, "é\n"], "bb": {"c": null}})",
       R"({"a": [-0.5, "é\n"], "bb": {"c": null}})"},
      {"text array", "a_text_array", R"(["a", "b \"q\"", null])", R"(["a","b \"q\"",null])"},
      {"text array empty", "a_text_array", "[]", "[]"},
      {"text array of non-strings", "a_text_array", "[1, true]", R"(["1","true"])"},
      {"uuid array", "a_uuid_array", R"(["A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"])",
       R"(["a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"])"},
  };
  // ASSERT ends the test at the first case that fails to store, so the cases after it are not
  // reported.
  for (const Case& c : cases) {
    auto stored = RoundTrip(c.column, c.input);
    ASSERT_TRUE(stored.ok()) << c.name << ": " << stored.error().message;
    EXPECT_EQ(*stored, c.expected) << c.name;
  }
  // id is skipped because it is declared NOT NULL.
  for (const Column& column : Samples().columns) {
    if (column.name == "id") continue;
    // nullopt binds SQL NULL. Each type's parameter and select expressions must let a null through
    // as null.
    auto stored = RoundTrip(column.name, std::nullopt);
    ASSERT_TRUE(stored.ok()) << column.name << ": " << stored.error().message;
    EXPECT_EQ(*stored, std::nullopt) << column.name;
  }
}

// Each bad input must be refused on both engines with the SQLSTATE PostgreSQL raises for it.
TEST_P(DdlTest, BadInputFailsWithPostgresCodes) {
  struct Case {
    std::string name, column, input, sqlstate;
  };
  const std::vector<Case> cases = {
      {"uuid", "a_uuid", "not-a-uuid", "22P02"},
      {"integer with a fraction", "an_integer", "1.5", "22P02"},
      {"integer too large", "an_integer", "3000000000", "22003"},
      {"numeric", "a_numeric", "abc", "22P02"},
      {"boolean", "a_boolean", "maybe", "22P02"},
      {"timestamp syntax", "a_timestamptz", "2024-05-01X", "22007"},
      {"timestamp month", "a_timestamptz", "2024-13-01T00:00:00Z", "22008"},
      {"date that does not exist", "a_date", "2024-02-30", "22008"},
      {"canonical-looking day that does not exist", "a_timestamptz",
       "2023-02-29T00:00:00.000+00:00", "22008"},
      {"jsonb", "a_jsonb", "{bad", "22P02"},
      {"jsonb NUL escape", "a_jsonb", R"("\u0000")", "22P05"},
      {"array from an object", "a_text_array", R"({"a": 1})", "22023"},
      {"uuid array element", "a_uuid_array", R"(["nope"])", "22P02"},
  };
  for (const Case& c : cases) {
    auto stored = RoundTrip(c.column, c.input);
    // gtest evaluates the streamed message only when the assertion fails, that is when the store
    // succeeded, so `stored->` is dereferenced only while it holds a value.
    ASSERT_FALSE(stored.ok()) << c.name << " stored " << stored->value_or("NULL");
    EXPECT_EQ(stored.error().sqlstate, c.sqlstate) << c.name << ": " << stored.error().message;
  }
}

// Every DdlTest runs once per engine, with the engine's name appended to each test name.
INSTANTIATE_TEST_SUITE_P(Engines, DdlTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

}  // namespace
}  // namespace lumeric::schema
