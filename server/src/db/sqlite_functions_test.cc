// Each case runs as PostgreSQL's own operator on PostgreSQL and as our function on SQLite, against
// one expected answer: the PostgreSQL run keeps the expectations honest, the SQLite run checks
// the functions.
#include "db/sqlite_functions.h"

#include <gtest/gtest.h>

#include "db/testing/test_database.h"

namespace lumeric::db {
namespace {

using testing::EngineName;
using testing::EngineTest;

// Parameterised by engine: each test runs once on SQLite and once on PostgreSQL, with SQL that
// differs only where the engines' syntax must.
class SqliteFunctionsTest : public EngineTest {
 protected:
  // The single cell `sql` selects, or its error.
  Result<std::optional<std::string>, DbError> Select(const std::string& sql,
                                                     const std::vector<SqlParam>& params) {
    // The lambda can only answer true or false, so the statement's own result is carried out
    // through this optional.
    std::optional<Result<SqlRows, DbError>> result;
    auto ran = db().InTransaction(TxMode::kRead, [&](Transaction& tx) {
      result = tx.Execute(sql, params);
      return true;
    });
    EXPECT_TRUE(ran.ok());
    // A failed statement yields its DbError, which the tests compare by SQLSTATE; on success the
    // first cell of the first row is returned, nullopt when that cell is SQL null.
    if (!result->ok()) return result->error();
    return result->value().rows.at(0).at(0);
  }

  // Picks the PostgreSQL text or the SQLite text for the engine under test.
  std::string Either(const std::string& postgres, const std::string& sqlite) const {
    return engine() == Engine::kPostgres ? postgres : sqlite;
  }
};

TEST_P(SqliteFunctionsTest, JsonContainsAsJsonbDoes) {
  struct Case {
    std::string name, container, contained;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"equal scalars", R"("a")", R"("a")", true},
      {"numbers by value", "1.50", "1.5", true},
      {"different scalars", "1", R"("1")", false},
      {"sub-object", R"({"a": 1, "b": {"c": 2, "d": 3}})", R"({"b": {"d": 3}})", true},
      {"missing key", R"({"a": 1})", R"({"b": 1})", false},
      {"nested value differs", R"({"a": {"b": 1}})", R"({"a": {"b": 2}})", false},
      {"empty object", R"({"a": 1})", "{}", true},
      {"array subset any order", R"([1, 2, 3])", R"([3, 1, 1])", true},
      {"array missing element", R"([1, 2])", R"([1, 4])", false},
      {"array of objects", R"([{"a": 1, "b": 2}, {"c": 3}])", R"([{"a": 1}])", true},
      {"top-level array holds scalar", R"(["x", "y"])", R"("y")", true},
      {"scalar does not hold array", R"("y")", R"(["y"])", false},
      {"nested array does not hold scalar", R"({"a": ["x"]})", R"({"a": "x"})", false},
      {"object is not an array", R"({"a": 1})", R"([{"a": 1}])", false},
      {"duplicate key keeps last", R"({"a": 1, "a": 2})", R"({"a": 2})", true},
      {"nested arrays", R"([[1, 2], [3]])", R"([[2]])", true},
      {"true is not 1", R"([true])", R"([1])", false},
  };
  // PostgreSQL prints a boolean cast to text as true or false; the CASE makes the function's 1 or
  // 0 print the same words, so one expectation fits both engines.
  const std::string sql = Either("SELECT ($1::jsonb @> $2::jsonb)::text",
                                 "SELECT CASE lumeric_json_contains(?1, ?2) WHEN 1 THEN 'true' "
                                 "WHEN 0 THEN 'false' END");
  for (const Case& c : cases) {
    auto answer = Select(sql, {c.container, c.contained});
    ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error().message;
    EXPECT_EQ(*answer, c.expected ? "true" : "false") << c.name;
  }
  // Unparsable JSON must fail with 22P02 on both; on SQLite the parse error travels back through
  // the function's message and SqliteError.
  auto bad = Select(sql, {std::string("{"), std::string("{}")});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().sqlstate, "22P02");
}

TEST_P(SqliteFunctionsTest, UuidsReadAsPostgresReadsThem) {
  const std::string canonical = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
  struct Case {
    std::string name, text;
    std::optional<std::string> expected;  // none: 22P02
  };
  // On SQLite the canonical case takes the pass-through path and returns the argument unchanged;
  // the others go through the full conversion. substr(1) drops the first digit, leaving 35
  // characters.
  const std::vector<Case> cases = {
      {"canonical passes through", canonical, canonical},
      {"upper case", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", canonical},
      {"braces, no hyphens", "{0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d}", canonical},
      {"hyphen misplaced", "0a1b2c3d4-e5f-4a6b-8c7d-9e0f1a2b3c4d", std::nullopt},
      {"too short", canonical.substr(1), std::nullopt},
      {"not hex", "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g", std::nullopt},
  };
  const std::string sql = Either("SELECT $1::uuid::text", "SELECT lumeric_uuid(?1)");
  for (const Case& c : cases) {
    auto answer = Select(sql, {c.text});
    if (!c.expected) {
      ASSERT_FALSE(answer.ok()) << c.name;
      EXPECT_EQ(answer.error().sqlstate, "22P02") << c.name;
      continue;
    }
    ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error().message;
    EXPECT_EQ(*answer, *c.expected) << c.name;
  }
}

TEST_P(SqliteFunctionsTest, RegexpMatchesAsTheTildeOperators) {
  struct Case {
    std::string name, pattern, text;
    bool case_insensitive, expected;
  };
  // Matching searches rather than matching the whole string: "b.d" is found inside "abcde", and
  // only ^ and $ anchor.
  const std::vector<Case> cases = {
      {"anywhere in the text", "b.d", "abcde", false, true},
      {"anchored", "^bc", "abc", false, false},
      {"case matters", "ABC", "abc", false, false},
      {"case ignored", "ABC", "xabcx", true, true},
      {"alternation and classes", "^(cat|dog)[0-9]+$", "dog42", false, true},
  };
  for (const Case& c : cases) {
    // The case flag is written into the SQL as a literal, not bound: it picks ~* or ~ on
    // PostgreSQL and 1 or 0 as the third argument on SQLite.
    const std::string sql = Either(
        c.case_insensitive ? "SELECT ($2 ~* $1)::text" : "SELECT ($2 ~ $1)::text",
        std::string("SELECT CASE lumeric_regexp(?1, ?2, ") + (c.case_insensitive ? "1" : "0") +
            ") WHEN 1 THEN 'true' WHEN 0 THEN 'false' END");
    auto answer = Select(sql, {c.pattern, c.text});
    ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error().message;
    EXPECT_EQ(*answer, c.expected ? "true" : "false") << c.name;
  }
  // An unclosed group must fail as 2201B on both engines; on SQLite the regex_error is caught
  // inside the function and reported with that code.
  auto bad = Select(Either("SELECT ($2 ~ $1)::text", "SELECT lumeric_regexp(?1, ?2, 0)"),
                    {std::string("(unclosed"), std::string("text")});
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().sqlstate, "2201B");
}

TEST_P(SqliteFunctionsTest, CaseMappingAndLikeBehaveAlike) {
  struct Case {
    std::string name, sql;
    std::vector<SqlParam> params;
    std::optional<std::string> expected;
  };
  // Placeholder gives each engine its own parameter text, so these statements are shared; they
  // reach the built-in lower() and upper() on PostgreSQL and the registered replacements on
  // SQLite.
  const std::string p1 = Placeholder(engine(), 1), p2 = Placeholder(engine(), 2);
  // Straße stays straße when lowered, and the last case matches only because lower() turns É into
  // é, which an ASCII-only lowering would not.
  const std::vector<Case> cases = {
      {"lower beyond ASCII",
       "SELECT lower(" + p1 + ")",
       {std::string("ÀÉÎ ĞÜŞ ΩMEGA Straße")},
       "àéî ğüş ωmega straße"},
      {"upper beyond ASCII", "SELECT upper(" + p1 + ")", {std::string("àéî ωmega")}, "ÀÉÎ ΩMEGA"},
      {"lower of null", "SELECT lower(" + p1 + ")", {nullptr}, std::nullopt},
      {"like is case-sensitive",
       "SELECT CASE WHEN " + p1 + " LIKE " + p2 + " THEN 'yes' ELSE 'no' END",
       {std::string("Abc"), std::string("a%")},
       "no"},
      {"ilike through lower",
       "SELECT CASE WHEN lower(" + p1 + ") LIKE lower(" + p2 + ") THEN 'yes' ELSE 'no' END",
       {std::string("ÉCOLE"), std::string("éc%")},
       "yes"},
  };
  for (const Case& c : cases) {
    auto answer = Select(c.sql, c.params);
    ASSERT_TRUE(answer.ok()) << c.name << ": " << answer.error().message;
    EXPECT_EQ(*answer, c.expected) << c.name;
  }
}

// The name generator turns each engine into a test-name suffix, Sqlite or Postgres.
INSTANTIATE_TEST_SUITE_P(Engines, SqliteFunctionsTest, ::testing::ValuesIn(testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

// Runs on a bare in-memory SQLite connection with only the functions registered: 'x' is not
// canonical, so the uuid conversion fails and its SQLSTATE must come back out of SQLite's error
// text.
TEST(FunctionErrorTest, SqlstateSurvivesTheTripThroughSqlite) {
  const DbError expected{.sqlstate = "22P02",
                         .message = "invalid input syntax for type uuid: \"x\""};
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  RegisterSqliteFunctions(db);
  char* message = nullptr;
  EXPECT_NE(sqlite3_exec(db, "SELECT lumeric_uuid('x')", nullptr, nullptr, &message), SQLITE_OK);
  // The message is parsed before sqlite3_free releases it.
  const auto error = FunctionErrorFromMessage(message);
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->sqlstate, expected.sqlstate);
  EXPECT_EQ(error->message, expected.message);
  // An ordinary SQLite message, with no SQLSTATE prefix, yields nothing.
  EXPECT_FALSE(FunctionErrorFromMessage("no such table: books").has_value());
}

}  // namespace
}  // namespace lumeric::db
