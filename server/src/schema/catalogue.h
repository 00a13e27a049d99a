// The schema's single source of truth: every table, column, key, relationship and index, with the
// schema version that added it. Both engines' DDL and the migrations are rendered from it
// (schema/ddl.h, schema/migrations.h), and the REST engine resolves names against it. Access rules
// and write behaviour are keyed by table name in rest/ (they need SQL and transactions).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status.h"

namespace lumeric::schema {

enum class ColumnType {
  kUuid,
  kText,
  kInteger,
  kNumeric,
  kBoolean,
  kTimestamptz,
  kDate,
  kJsonb,
  kTextArray,
  kUuidArray,
};

// A column default, written once for both engines.
struct ColumnDefault {
  enum class Kind {
    kNone,         // no default (NULL when nullable)
    kText,         // a text literal
    kNumber,       // an integer or numeric literal
    kBoolean,      // true/false
    kEmptyArray,   // '{}' / '[]'
    kEmptyObject,  // '{}'::jsonb / '{}'
  };
  Kind kind = Kind::kNone;
  std::string value{};  // for kText, kNumber, kBoolean ("true"/"false")
};

struct Column {
  std::string name{};
  ColumnType type = ColumnType::kText;
  bool not_null = false;
  ColumnDefault default_value{};
  // Set by the service only: a client's value is never a change of theirs (it is ignored on
  // update and replaced on insert).
  bool service = false;
  // What the service does to a client's text before storing it: white space trimmed at both
  // ends, letters lower-cased.
  bool trim = false;
  bool lowercase = false;
  // The only values the column takes (each element's, for an array); empty for any. Rendered as
  // the column's check (ColumnCheckName) on both engines; the write path refuses a value outside
  // with the same error before any SQL runs.
  std::vector<std::string> one_of{};
  // The most characters the text holds, rendered as the column's check; 0 for no limit.
  int max_length = 0;
  int added_in = 1;  // schema version
};

enum class OnDelete { kNoAction, kCascade, kSetNull };

struct ForeignKey {
  std::string name{};  // constraint name, `<table>_<column>_fkey`; also the embedding hint
  std::string column{};
  std::string ref_table{};
  std::string ref_column = "id";
  OnDelete on_delete = OnDelete::kNoAction;
  int added_in = 1;
};

// A unique constraint or index; `where` makes it partial (SQL valid on both engines, e.g.
// `status = 'pending'`); `expressions` replace columns for expression indexes when set.
struct UniqueKey {
  std::string name{};
  std::vector<std::string> columns{};
  std::string where{};
  std::vector<std::string> expressions{};  // SQL valid on both engines, e.g. `lower(x->>'k')`
  int added_in = 1;
};

struct Index {
  std::string name{};
  std::vector<std::string> columns{};  // a column may end in " DESC"
  int added_in = 1;
};

struct Check {
  std::string name{};
  std::string expression{};  // SQL valid on both engines
  int added_in = 1;
};

// A row the version that creates its table inserts: each listed column's value as canonical text
// (schema/ddl.h), the others taking their defaults.
struct SeedRow {
  std::vector<std::pair<std::string, std::string>> values{};
};

struct Table {
  std::string name{};
  std::vector<Column> columns{};
  std::vector<std::string> primary_key = {"id"};
  std::vector<ForeignKey> foreign_keys{};
  std::vector<UniqueKey> unique_keys{};
  std::vector<Index> indexes{};
  std::vector<Check> checks{};
  std::vector<SeedRow> seed_rows{};
  // The column naming the row's owner, filled from the caller when a client leaves it out; empty
  // when the table has none.
  std::string owner_column{};
  // False for internal tables (accounts, sessions, outbox): never reachable through /rest/v1.
  bool exposed = true;
  int added_in = 1;

  const Column* FindColumn(std::string_view column) const;
};

// A change to what an earlier version made, applied by `version` on both engines: renames before
// what the version creates, the others after. The catalogue's tables describe the result; a change says how a database made
// before it gets there, keeping every row. A database made after it already has the result, so a
// rename or a drop whose starting point is missing is skipped (schema/migrations.h).
struct SchemaChange {
  enum class Kind {
    kRenameTable,      // `table` was called `from`
    kRenameColumn,     // `column` of `table` was called `from`
    kDropColumn,       // `column` of `table` goes, with its values
    kMoveColumnToEnd,  // `column` of `table` moves after its other columns, keeping its values
    kBackfill,         // runs `sql`, an UPDATE valid on both engines
    // `table` gets the checks its columns and the table now describe, keeping its rows: on
    // SQLite made anew (created, rows copied, old dropped, renamed, indexes again), on PostgreSQL
    // by ALTER TABLE ... ADD CONSTRAINT.
    kRebuildTable,
  };
  Kind kind = Kind::kBackfill;
  int version = 1;
  std::string table{};
  std::string column{};
  std::string from{};
  std::string sql{};
};

// The name of the check a column's facts render as: `<table>_<column>_check`.
std::string ColumnCheckName(const Table& table, const Column& column);

class Catalogue {
 public:
  explicit Catalogue(std::vector<Table> tables, std::vector<SchemaChange> changes = {});

  // The catalogue of this build: every table of the current schema version.
  static const Catalogue& Current();

  // The schema version: the highest `added_in` of anything in the catalogue.
  int version() const { return version_; }
  const std::vector<Table>& tables() const { return tables_; }
  const std::vector<SchemaChange>& changes() const { return changes_; }
  const Table* FindTable(std::string_view name) const;

  // Checks that the migrations can build this catalogue on both engines, version by version:
  // names resolve, nothing is older than its table, a table is created after the tables it
  // references, a NOT NULL column added to an existing table has a default, and foreign keys and
  // checks arrive with their column or table (SQLite cannot add them to an existing table).
  // kInvalidArgument naming the first offence.
  Status Validate() const;

 private:
  std::vector<Table> tables_{};
  std::vector<SchemaChange> changes_{};
  int version_ = 1;
};

}  // namespace lumeric::schema
