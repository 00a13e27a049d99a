/*
 * Tests the migrator on both engines against the build's catalogue and small catalogues built in
 * place. MigrationsTest checks a fresh database, a second run and a database newer than the build.
 * It also checks that added columns and tables, renames, drops, backfills and rebuilds keep
 * existing rows, and that a failing version leaves nothing behind. UpgradeKeepsRowsTest makes each
 * older version from its saved dump or by migrating to it, then writes one row per table. It
 * reopens the database and migrates, reads every row back, and compares each table's column order
 * with the catalogue.
 */
#include "schema/migrations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "db/testing/test_database.h"
#include "schema/ddl.h"
#include "schema/testing/rows.h"

namespace lumeric::schema {
namespace {

using db::Engine;
using db::testing::EngineName;
using db::testing::EngineTest;
using testing::Cell;
using ::testing::HasSubstr;

// Shorthand for a uuid column added in `added_in`, which is 1 unless given. Only the name, type
// and version are set.
Column Uuid(std::string name, int added_in = 1) {
  return Column{.name = std::move(name), .type = ColumnType::kUuid, .added_in = added_in};
}

// A two-version schema: version 2 adds a column with a default and a referencing column to an
// old table, a new table referencing an old one, and an index.
Catalogue TwoVersions() {
  // `title` arrives in version 2 as NOT NULL with the default "untitled", so the ADD COLUMN must
  // fill rows written under version 1. UpgradesInPlace reads that default back.
  Table parent{
      .name = "parent",
      .columns = {Uuid("id"), Column{.name = "title",
                                     .type = ColumnType::kText,
                                     .not_null = true,
                                     .default_value = {ColumnDefault::Kind::kText, "untitled"},
                                     .added_in = 2}},
      .indexes = {Index{.name = "parent_title_idx", .columns = {"title"}, .added_in = 2}}};
  // child exists from version 1 with a cascading key to parent. other_parent_id and its key come
  // in version 2, so version 2 adds a referencing column to a table that already holds rows.
  Table child{.name = "child",
              .columns = {Uuid("id"), Uuid("parent_id"), Uuid("other_parent_id", 2)},
              .foreign_keys = {ForeignKey{.name = "child_parent_id_fkey",
                                          .column = "parent_id",
                                          .ref_table = "parent",
                                          .on_delete = OnDelete::kCascade},
                               ForeignKey{.name = "child_other_parent_id_fkey",
                                          .column = "other_parent_id",
                                          .ref_table = "parent",
                                          .added_in = 2}}};
  // note is new in version 2 along with all its columns and its key, so version 2 creates it with
  // CREATE TABLE rather than ADD COLUMN.
  Table note{.name = "note",
             .columns = {Uuid("id", 2), Uuid("parent_id", 2)},
             .foreign_keys = {ForeignKey{.name = "note_parent_id_fkey",
                                         .column = "parent_id",
                                         .ref_table = "parent",
                                         .added_in = 2}},
             .added_in = 2};
  return Catalogue({parent, child, note});
}

// The columns of `table` in the database's own order.
std::vector<std::string> StoredColumns(db::Transaction& tx, const std::string& table) {
  // ordinal_position on PostgreSQL and cid on SQLite give the physical order, which the tests
  // compare with the catalogue's column order.
  const std::string sql =
      tx.engine() == Engine::kPostgres
          ? "SELECT column_name FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND table_name = $1 ORDER BY ordinal_position"
          : "SELECT name FROM pragma_table_info(?1) ORDER BY cid";
  std::vector<std::string> columns;
  auto rows = tx.Execute(sql, {table});
  // EXPECT rather than ASSERT because the helper returns a value. A failed read yields an empty
  // list, which then fails the caller's comparison.
  EXPECT_TRUE(rows.ok()) << table;
  if (rows.ok()) {
    for (const auto& row : rows->rows) columns.push_back(row.at(0).value_or(""));
  }
  return columns;
}

std::vector<std::string> ColumnNames(const Table& table) {
  std::vector<std::string> names;
  for (const Column& column : table.columns) names.push_back(column.name);
  return names;
}

class MigrationsTest : public EngineTest {
 protected:
  void ExpectOk(const Status& status) { EXPECT_TRUE(status.ok()) << status.message(); }

  std::vector<std::string> AppliedVersions() {
    std::vector<std::string> versions;
    auto ran = db().InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      auto rows = tx.Execute("SELECT version FROM schema_migrations ORDER BY version", {});
      EXPECT_TRUE(rows.ok()) << rows.error().message;
      if (rows.ok()) {
        // version is the primary key, so its cell is never null. The versions come back as text,
        // so they are compared as strings.
        for (const auto& row : rows->rows) versions.push_back(*row.at(0));
      }
      return true;
    });
    EXPECT_TRUE(ran.ok());
    return versions;
  }

  // Whether every column of `table` can be selected the way the REST engine selects it.
  Result<bool, db::DbError> Selectable(const Table& table) {
    // Selects each column through SelectExpression, as the REST engine does, so a column absent
    // from the table makes the query fail.
    std::string columns;
    for (const Column& column : table.columns) {
      columns += (columns.empty() ? "" : ", ") +
                 SelectExpression(engine(), column, QuoteIdentifier(column.name));
    }
    std::optional<db::DbError> error;
    auto ran = db().InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      auto rows = tx.Execute("SELECT " + columns + " FROM " + QuoteIdentifier(table.name), {});
      // The error is kept and returned after the transaction. The callback returns true either
      // way, so only a failing transaction shows up in `ran`.
      if (!rows.ok()) error = rows.error();
      return true;
    });
    if (!ran.ok()) return ran.error();
    if (error) return *error;
    return true;
  }
};

// Every table of the current catalogue must be selectable, and every version must be recorded. For
// example, a catalogue at version 3 gives {"1","2","3"}.
TEST_P(MigrationsTest, CreatesEveryTableAndColumnAndRecordsTheVersion) {
  ExpectOk(Migrate(db()));
  for (const Table& table : Catalogue::Current().tables()) {
    auto selectable = Selectable(table);
    EXPECT_TRUE(selectable.ok()) << table.name << ": " << selectable.error().message;
  }
  std::vector<std::string> expected;
  for (int v = 1; v <= Catalogue::Current().version(); ++v) expected.push_back(std::to_string(v));
  EXPECT_EQ(AppliedVersions(), expected);
}

TEST_P(MigrationsTest, RunningAgainChangesNothing) {
  ExpectOk(Migrate(db()));
  const auto versions = AppliedVersions();
  // The second run's first Step finds the version already reached and changes nothing.
  ExpectOk(Migrate(db()));
  EXPECT_EQ(AppliedVersions(), versions);
}

TEST_P(MigrationsTest, RefusesADatabaseNewerThanTheBuild) {
  ExpectOk(Migrate(db()));
  const std::string newer = std::to_string(Catalogue::Current().version() + 1);
  // Records one version past the build directly in schema_migrations. Step reads it as the maximum
  // and refuses.
  ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
    return tx.Execute("INSERT INTO schema_migrations (version) VALUES (" + newer + ")", {}).ok();
  }));
  const Status refused = Migrate(db());
  EXPECT_EQ(refused.code(), StatusCode::kFailedPrecondition);
  EXPECT_THAT(refused.message(), HasSubstr("newer"));
}

// A row written at version 1 must survive version 2. parent gets its title from the default,
// child's new column stays null, and note accepts a row pointing at the parent. The key added to
// the old table rejects an unknown uuid with 23503, foreign_key_violation.
TEST_P(MigrationsTest, UpgradesInPlace) {
  const Catalogue catalogue = TwoVersions();
  const Table& parent = *catalogue.FindTable("parent");
  const Table& child = *catalogue.FindTable("child");
  ExpectOk(MigrateTo(db(), catalogue, 1));
  const std::string parent_id = testing::NewUuid(), child_id = testing::NewUuid();
  ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
    return testing::InsertRow(tx, parent, {{"id", parent_id}}).ok() &&
           testing::InsertRow(tx, child, {{"id", child_id}, {"parent_id", parent_id}}).ok();
  }));

  ExpectOk(MigrateTo(db(), catalogue, 2));
  EXPECT_EQ(AppliedVersions(), (std::vector<std::string>{"1", "2"}));
  testing::Write(db(), [&](db::Transaction& tx) {
    auto old_parent = testing::SelectRow(tx, parent, {"title"}, parent_id);
    EXPECT_EQ(old_parent->value(), std::vector<Cell>{"untitled"});
    auto old_child = testing::SelectRow(tx, child, {"parent_id", "other_parent_id"}, child_id);
    EXPECT_EQ(old_child->value(), (std::vector<Cell>{parent_id, std::nullopt}));
    EXPECT_TRUE(
        testing::InsertRow(tx, *catalogue.FindTable("note"), {{"parent_id", parent_id}}).ok());
    // The reference added to the old table holds.
    auto dangling = testing::InsertRow(
        tx, child, {{"parent_id", parent_id}, {"other_parent_id", testing::NewUuid()}});
    EXPECT_EQ(dangling.error().sqlstate, "23503");
    return false;
  });
}

TEST_P(MigrationsTest, AVersionThatFailsIsNotApplied) {
  // Version 2 adds the column `extra` and then a unique key on `code`. The header renders unique
  // indexes after ADD COLUMN, so the column is already added when the key fails.
  Table coded{
      .name = "coded",
      .columns = {Uuid("id"), Column{.name = "code", .type = ColumnType::kText},
                  Column{.name = "extra", .type = ColumnType::kText, .added_in = 2}},
      .unique_keys = {UniqueKey{.name = "coded_code_key", .columns = {"code"}, .added_in = 2}}};
  const Catalogue catalogue({coded});
  ExpectOk(MigrateTo(db(), catalogue, 1));
  ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
    // Two equal codes are allowed at version 1, because the unique key only arrives with version
    // 2.
    return testing::InsertRow(tx, coded, {{"code", "same"}}).ok() &&
           testing::InsertRow(tx, coded, {{"code", "same"}}).ok();
  }));

  // The unique key fails on the duplicate rows, so the whole of version 2 rolls back, including
  // `extra`, and only version 1 stays recorded.
  const Status failed = MigrateTo(db(), catalogue, 2);
  EXPECT_EQ(failed.code(), StatusCode::kInternal);
  EXPECT_THAT(failed.message(), HasSubstr("version 2"));
  EXPECT_EQ(AppliedVersions(), std::vector<std::string>{"1"});
  // The column added earlier in the same version went with it.
  EXPECT_FALSE(Selectable(coded).ok());
}

// A table renamed, a column renamed, one dropped and one added and backfilled: a database made
// by the old schema keeps its row under the new names, and a new database gets the same columns
// (the renames and the drop find nothing to change there and are skipped).
TEST_P(MigrationsTest, RenamesDropsAndBackfillsKeepTheRows) {
  // The old schema is shelf(id, label, note); the new one is shelves(id, title, shown_title), with
  // a backfill filling shown_title from title.
  const Catalogue old_schema(
      {Table{.name = "shelf",
             .columns = {Uuid("id"), Column{.name = "label", .type = ColumnType::kText},
                         Column{.name = "note", .type = ColumnType::kText}}}});
  const Table shelves{
      .name = "shelves",
      .columns = {Uuid("id"), Column{.name = "title", .type = ColumnType::kText},
                  Column{.name = "shown_title", .type = ColumnType::kText, .added_in = 2}}};
  using Kind = SchemaChange::Kind;
  const Catalogue new_schema(
      {shelves},
      {SchemaChange{.kind = Kind::kRenameTable, .version = 2, .table = "shelves", .from = "shelf"},
       SchemaChange{.kind = Kind::kRenameColumn,
                    .version = 2,
                    .table = "shelves",
                    .column = "title",
                    .from = "label"},
       SchemaChange{.kind = Kind::kDropColumn, .version = 2, .table = "shelves", .column = "note"},
       SchemaChange{.kind = Kind::kBackfill,
                    .version = 2,
                    .table = "shelves",
                    .sql = "UPDATE shelves SET shown_title = upper(title)"}});
  ExpectOk(new_schema.Validate());

  ExpectOk(MigrateTo(db(), old_schema, 1));
  const std::string id = testing::NewUuid();
  ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
    return testing::InsertRow(tx, *old_schema.FindTable("shelf"),
                              {{"id", id}, {"label", "poems"}, {"note", "gone"}})
        .ok();
  }));
  // Version 2 first renames shelf to shelves and label to title. SchemaStatements then adds
  // shown_title, and the other changes drop note and run the backfill, so "poems" is read back
  // with shown_title "POEMS".
  ExpectOk(MigrateTo(db(), new_schema, 2));
  EXPECT_EQ(AppliedVersions(), (std::vector<std::string>{"1", "2"}));
  testing::Write(db(), [&](db::Transaction& tx) {
    EXPECT_EQ(StoredColumns(tx, "shelves"), ColumnNames(shelves));
    auto row = testing::SelectRow(tx, shelves, {"id", "title", "shown_title"}, id);
    EXPECT_TRUE(row.ok());
    EXPECT_EQ(row.ok() ? row.value() : std::nullopt, (std::vector<Cell>{id, "poems", "POEMS"}));
    return false;
  });

  // On a fresh database, version 1 creates shelves with id and title. Version 2 then finds no
  // shelf, no label and no note, so Applies skips the renames and the drop, and the backfill runs
  // on an empty table.
  auto fresh = db::testing::TestDatabase::Create(engine());
  ASSERT_TRUE(fresh.ok() && fresh->has_value());
  ExpectOk(MigrateTo(fresh.value()->database(), new_schema, 2));
  testing::Write(fresh.value()->database(), [&](db::Transaction& tx) {
    EXPECT_EQ(StoredColumns(tx, "shelves"), ColumnNames(shelves));
    return false;
  });
}

// A rebuild gives an old table the checks its columns now describe and keeps its rows, the rows
// of the tables that refer to it (a drop with foreign keys on would cascade to them) and its
// indexes; afterwards the check holds.
TEST_P(MigrationsTest, RebuildAddsChecksAndKeepsTheRowsAndTheirChildren) {
  // shelf has no one_of at version 1. old_schema is built before the allowed values are set below,
  // so only new_schema carries them.
  Table shelf{.name = "shelf",
              .columns = {Uuid("id"), Column{.name = "kind", .type = ColumnType::kText},
                          Column{.name = "tags", .type = ColumnType::kTextArray}},
              .indexes = {Index{.name = "shelf_kind_idx", .columns = {"kind"}}}};
  const Table book{.name = "book",
                   .columns = {Uuid("id"), Uuid("shelf_id")},
                   .foreign_keys = {ForeignKey{.name = "book_shelf_id_fkey",
                                               .column = "shelf_id",
                                               .ref_table = "shelf",
                                               .on_delete = OnDelete::kCascade}}};
  const Catalogue old_schema({shelf, book});
  // kind must be wood or metal, and every element of tags must be new or old. The kRebuildTable
  // change at version 2 recreates shelf so that these checks exist.
  shelf.columns[1].one_of = {"wood", "metal"};
  shelf.columns[2].one_of = {"new", "old"};
  const Catalogue new_schema(
      {shelf, book},
      {SchemaChange{.kind = SchemaChange::Kind::kRebuildTable, .version = 2, .table = "shelf"}});
  ExpectOk(new_schema.Validate());

  ExpectOk(MigrateTo(db(), old_schema, 1));
  const std::string shelf_id = testing::NewUuid(), book_id = testing::NewUuid();
  ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
    return testing::InsertRow(tx, shelf,
                              {{"id", shelf_id}, {"kind", "wood"}, {"tags", R"(["old"])"}})
               .ok() &&
           testing::InsertRow(tx, book, {{"id", book_id}, {"shelf_id", shelf_id}}).ok();
  }));
  ExpectOk(MigrateTo(db(), new_schema, 2));
  EXPECT_EQ(AppliedVersions(), (std::vector<std::string>{"1", "2"}));

  testing::Write(db(), [&](db::Transaction& tx) {
    auto kept = testing::SelectRow(tx, shelf, {"kind", "tags"}, shelf_id);
    EXPECT_EQ(kept.ok() ? kept.value() : std::nullopt, (std::vector<Cell>{"wood", R"(["old"])"}));
    auto child = testing::SelectRow(tx, book, {"shelf_id"}, book_id);
    EXPECT_EQ(child.ok() ? child.value() : std::nullopt, (std::vector<Cell>{shelf_id}));
    // Looks the index up by name in each engine's own catalogue, since a rebuild that recreates
    // the table must also bring the index back.
    const std::string index_sql =
        engine() == Engine::kPostgres
            ? "SELECT 1 FROM pg_indexes WHERE indexname = 'shelf_kind_idx'"
            : "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'shelf_kind_idx'";
    auto index = tx.Execute(index_sql, {});
    EXPECT_TRUE(index.ok() && index->rows.size() == 1) << "the index is gone";
    return false;
  });
  struct Case {
    const char* name;
    testing::Values values;
    bool accepted;
  };
  // An empty array passes because it has no elements. "newer" starts with the allowed "new" but
  // must still be refused, so the check compares whole elements.
  const Case cases[] = {
      {"allowed values", {{"kind", "metal"}, {"tags", R"(["new","old"])"}}, true},
      {"nulls", {{"kind", std::nullopt}, {"tags", std::nullopt}}, true},
      {"text outside", {{"kind", "glass"}}, false},
      {"no elements", {{"tags", "[]"}}, true},
      {"element outside", {{"tags", R"(["new","worn"])"}}, false},
      {"element that only starts as an allowed one", {{"tags", R"(["newer"])"}}, false},
  };
  for (const Case& c : cases) {
    testing::Write(db(), [&](db::Transaction& tx) {
      auto inserted = testing::InsertRow(tx, shelf, c.values);
      EXPECT_EQ(inserted.ok(), c.accepted) << c.name;
      if (!inserted.ok()) {
        // 23514 is check_violation. The check's name is expected to be <table>_<column>_check.
        EXPECT_EQ(inserted.error().sqlstate, "23514") << c.name;
        // The message and the constraint field are joined, so the name can appear in either of
        // them.
        EXPECT_THAT(
            inserted.error().message + inserted.error().constraint,
            HasSubstr(c.values.front().first == "kind" ? "shelf_kind_check" : "shelf_tags_check"))
            << c.name;
      }
      return false;
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, MigrationsTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

// A database made by an older version of the schema (the last one as its server made it) opens
// with this build and keeps every row:
// one row in every table of that version, each column filled, read back after the upgrade; and
// every table then has its columns in the order a new database has them.
class UpgradeKeepsRowsTest : public ::testing::TestWithParam<std::tuple<Engine, int>> {};

// Each value is already in the canonical text the engines give back, for example the timestamp
// with .mmm+00:00, "2.5" for numeric and jsonb's spacing. That is why the rows read back after the
// upgrade compare equal to what went in.
std::string SampleText(const Column& column, const std::string& name) {
  // A column whose values are a check of the current schema gets one it allows.
  if (!column.one_of.empty()) {
    // A text array gets a one-element JSON array of the first allowed value, for example one_of
    // {"new","old"} gives ["new"].
    return column.type == ColumnType::kTextArray ? "[\"" + column.one_of.front() + "\"]"
                                                 : column.one_of.front();
  }
  switch (column.type) {
    case ColumnType::kUuid:
      return testing::NewUuid();
    case ColumnType::kText:
      return "sample " + name;
    case ColumnType::kInteger:
      return "3";  // inside every range the schema checks (strengths 1 to 5, importance 0 to 10)
    case ColumnType::kNumeric:
      return "2.5";
    case ColumnType::kBoolean:
      return "true";
    case ColumnType::kTimestamptz:
      return "2024-05-01T12:34:56.789+00:00";
    case ColumnType::kDate:
      return "2024-05-01";
    case ColumnType::kJsonb:
      return R"({"key": "value"})";
    case ColumnType::kTextArray:
      return R"(["a","b"])";
    case ColumnType::kUuidArray:
      return "[\"" + testing::NewUuid() + "\"]";
  }
  return "";
}

// A row of `table` (as of version `from`) with only its NOT NULL columns without a default, its
// keys naming the rows already `written`; its id.
Result<std::string, db::DbError> InsertBareRow(
    db::Transaction& tx, const Table& table, int from,
    const std::map<std::string, testing::Values>& written) {
  // id is always first, so values.front() is the id returned at the end.
  testing::Values values = {{"id", testing::NewUuid()}};
  for (const Column& column : table.columns) {
    // Skips columns that do not exist at `from`, the id, nullable columns and columns with a
    // default. What remains is only what the insert needs.
    if (column.added_in > from || column.name == "id" || !column.not_null ||
        column.default_value.kind != ColumnDefault::Kind::kNone) {
      continue;
    }
    std::string value = SampleText(column, table.name + "." + column.name);
    for (const ForeignKey& key : table.foreign_keys) {
      // A key column takes the id of the row already written in the table it refers to. That table
      // must already be in `written`, or at() throws std::out_of_range.
      if (key.column == column.name) value = *written.at(key.ref_table).front().second;
    }
    values.emplace_back(column.name, std::move(value));
  }
  auto inserted = testing::InsertRow(tx, table, values);
  if (!inserted.ok()) return inserted.error();
  return *values.front().second;
}

// The database of schema version `from` as the server of that version made it, where its dump is
// kept (testing/version<from>_<engine>.sql, which every version bump adds for the version before),
// else as this catalogue builds that version.
Status MakeVersion(db::Database& db, Engine engine, int from) {
  // For example, version 3 on SQLite reads <LUMERIC_SCHEMA_DUMPS>/version3_sqlite.sql.
  const std::string path = std::string(LUMERIC_SCHEMA_DUMPS) + "/version" + std::to_string(from) +
                           (engine == Engine::kSqlite ? "_sqlite.sql" : "_postgres.sql");
  std::ifstream file(path);
  if (!file) {
    // Only the version just before the current one must have a dump. An older version without one
    // is built by this catalogue's own migrations.
    if (from == Catalogue::Current().version() - 1) {
      return Status(StatusCode::kFailedPrecondition, "the last version's dump is missing: " + path);
    }
    return MigrateTo(db, Catalogue::Current(), from);
  }
  std::stringstream dump;
  dump << file.rdbuf();
  const std::string text = dump.str();
  std::string failure;
  const bool made = testing::Write(db, [&](db::Transaction& tx) {
    // A statement ends at a semicolon followed by a newline, and end + 2 steps past both
    // characters. The last piece runs to the end of the text.
    for (size_t start = 0, end = 0; start < text.size(); start = end + 2) {
      end = text.find(";\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string statement = text.substr(start, end - start);
      // Skips pieces made only of spaces and newlines, such as the one after the final statement.
      if (statement.find_first_not_of(" \n") == std::string::npos) continue;
      if (auto ran = tx.Execute(statement, {}); !ran.ok()) {
        failure = statement + ": " + ran.error().message;
        return false;
      }
    }
    return true;
  });
  if (!made) return Status(StatusCode::kInternal, "cannot load " + path + ": " + failure);
  return Status::Ok();
}

TEST_P(UpgradeKeepsRowsTest, EveryRowSurvives) {
  // `from` runs from 1 to the current version inclusive. At the current version, Migrate below has
  // nothing to apply.
  const auto [engine, from] = GetParam();
  auto created = db::testing::TestDatabase::Create(engine);
  ASSERT_TRUE(created.ok()) << created.error().message();
  // The database was created without error but holds no value, which means this engine is not
  // available here.
  if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
  db::Database& db = created.value()->database();
  const Catalogue& catalogue = Catalogue::Current();
  const Status made = MakeVersion(db, engine, from);
  ASSERT_TRUE(made.ok()) << made.message();

  // Table → the row written into it, as the values that went in.
  std::map<std::string, testing::Values> written;
  ASSERT_TRUE(testing::Write(db, [&](db::Transaction& tx) {
    // Tables are visited in catalogue order, and a table's key reads the row of the referenced
    // table from `written`. Referenced tables must therefore come earlier.
    for (const Table& table : catalogue.tables()) {
      if (table.added_in > from) continue;
      testing::Values values = {{"id", testing::NewUuid()}};
      for (const Column& column : table.columns) {
        if (column.added_in > from || column.name == "id") continue;
        values.emplace_back(column.name, SampleText(column, table.name + "." + column.name));
      }
      // Several keys to one table name different rows of it, handed out in the order of their
      // ids (pairs are stored smaller id first); the rows after the first hold only what they
      // must.
      std::map<std::string, std::vector<const ForeignKey*>> keys_to;
      for (const ForeignKey& key : table.foreign_keys) {
        if (key.added_in <= from) keys_to[key.ref_table].push_back(&key);
      }
      // A key to the table itself gets the row's own id. For another table, the first target is
      // the row already written there, and each extra key gets a bare row inserted now. After
      // sorting, for two keys with ids B and A where A < B, the first key gets A.
      for (const auto& [ref_table, keys] : keys_to) {
        std::vector<std::string> targets;
        if (ref_table == table.name) {
          targets.assign(keys.size(), *values.front().second);
        } else {
          targets.push_back(*written.at(ref_table).front().second);
          while (targets.size() < keys.size()) {
            auto another = InsertBareRow(tx, *catalogue.FindTable(ref_table), from, written);
            EXPECT_TRUE(another.ok()) << ref_table << ": " << another.error().message;
            if (!another.ok()) return false;
            targets.push_back(another.value());
          }
          std::sort(targets.begin(), targets.end());
        }
        // Replaces the sample uuid that SampleText put in each key column with its target id.
        for (size_t k = 0; k < keys.size(); ++k) {
          for (auto& [name, value] : values) {
            if (name == keys[k]->column) value = targets[k];
          }
        }
      }
      auto inserted = testing::InsertRow(tx, table, values);
      EXPECT_TRUE(inserted.ok()) << table.name << ": " << inserted.error().message;
      if (!inserted.ok()) return false;
      // Stored after the insert so that later tables can refer to this row, and so that it can be
      // read back after the migration.
      written[table.name] = values;
    }
    return true;
  }));

  // This build opens the file or database anew, as it does at start-up.
  auto reopened = db::OpenDatabase(created.value()->url(), 2);
  ASSERT_TRUE(reopened.ok()) << reopened.error().message();
  // Migrates from `from` to the current version.
  const Status migrated = Migrate(**reopened);
  ASSERT_TRUE(migrated.ok()) << migrated.message();
  testing::Write(**reopened, [&](db::Transaction& tx) {
    // Every value written must come back as the same text. Columns added after `from` were not
    // written, so they are not compared.
    for (const auto& [table_name, values] : written) {
      std::vector<std::string> columns;
      std::vector<Cell> expected;
      for (const auto& [name, value] : values) {
        columns.push_back(name);
        expected.push_back(value);
      }
      auto row =
          testing::SelectRow(tx, *catalogue.FindTable(table_name), columns, *values.front().second);
      EXPECT_TRUE(row.ok()) << table_name << ": " << row.error().message;
      EXPECT_EQ(row.ok() ? row.value() : std::nullopt, expected) << table_name;
    }
    // Every table must end up with the catalogue's column order, whether it was added after
    // `from`, grew columns or had columns moved.
    for (const Table& table : catalogue.tables()) {
      EXPECT_EQ(StoredColumns(tx, table.name), ColumnNames(table)) << table.name;
    }
    return false;
  });
}

// Combine produces every (engine, version) pair. Range excludes its upper bound, so the versions
// run from 1 to the current one.
INSTANTIATE_TEST_SUITE_P(FromEachVersion, UpgradeKeepsRowsTest,
                         ::testing::Combine(::testing::ValuesIn(db::testing::kBothEngines),
                                            ::testing::Range(1,
                                                             Catalogue::Current().version() + 1)),
                         [](const auto& info) {
                           // Names read as the engine's name followed by "FromVersion" and the
                           // version number, for example "FromVersion2".
                           return EngineName(std::get<0>(info.param)) + "FromVersion" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace lumeric::schema
