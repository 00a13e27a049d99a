/*
 * Builds and checks a schema catalogue. The constructor takes the tables and schema changes and
 * sets the version to the highest version found in any of them. FindTable and Table::FindColumn
 * search by name, first match in declaration order. Validate walks every table and then every
 * change, and returns the first offence as kInvalidArgument. Most checks ask, through ColumnBy,
 * whether a named column exists by a given version, so that each version's migration refers only
 * to what earlier steps built.
 */
#include "schema/catalogue.h"

#include <algorithm>
#include <set>

namespace lumeric::schema {
namespace {

Status Invalid(const Table& table, const std::string& what) {
  // The message leads with the table, e.g. 'table books: column id twice'.
  return Status(StatusCode::kInvalidArgument, "table " + table.name + ": " + what);
}

// An index column may carry a direction: `created_at DESC`.
std::string_view ColumnOfIndexEntry(std::string_view entry) {
  // Cuts at the first space: 'created_at DESC' gives 'created_at'. With no space, find returns
  // npos and the whole entry is kept.
  return entry.substr(0, entry.find(' '));
}

// The column named `name`, if the table has it by `version`.
const Column* ColumnBy(const Table& table, std::string_view name, int version) {
  const Column* column = table.FindColumn(name);
  // A column added after `version` counts as absent, so a key, an index or a seed row cannot lean
  // on a column that does not exist yet.
  return column != nullptr && column->added_in <= version ? column : nullptr;
}

Status CheckColumns(const Table& table) {
  std::set<std::string_view> names;
  for (const Column& column : table.columns) {
    if (!names.insert(column.name).second)
      return Invalid(table, "column " + column.name + " twice");
    if (column.added_in < table.added_in) {
      return Invalid(table, "column " + column.name + " is older than its table");
    }
    // Only a column added to an existing table needs a default here. Columns created with their
    // table have no existing rows to fill.
    if (column.added_in > table.added_in && column.not_null &&
        column.default_value.kind == ColumnDefault::Kind::kNone) {
      return Invalid(table,
                     "column " + column.name +
                         " is NOT NULL and added to an existing table, so it needs a default");
    }
  }
  for (const std::string& key : table.primary_key) {
    // Primary key columns must exist when the table is created, since the key is part of its
    // creation.
    if (ColumnBy(table, key, table.added_in) == nullptr) {
      return Invalid(table, "primary key column " + key + " is not a column of the table");
    }
  }
  return Status::Ok();
}

Status CheckKeyColumns(const Table& table, const std::string& name,
                       const std::vector<std::string>& entries, int added_in) {
  // Expression-only unique keys pass with no entries to look up.
  if (added_in < table.added_in) return Invalid(table, name + " is older than its table");
  for (const std::string& entry : entries) {
    if (ColumnBy(table, ColumnOfIndexEntry(entry), added_in) == nullptr) {
      return Invalid(table, name + " names " + entry + ", not a column by version " +
                                std::to_string(added_in));
    }
  }
  return Status::Ok();
}

}  // namespace

const Column* Table::FindColumn(std::string_view column) const {
  auto found = std::find_if(columns.begin(), columns.end(),
                            [column](const Column& c) { return c.name == column; });
  // The pointer points into `columns`, so it is valid only while that vector is left unchanged.
  return found == columns.end() ? nullptr : &*found;
}

Catalogue::Catalogue(std::vector<Table> tables, std::vector<SchemaChange> changes)
    : tables_(std::move(tables)), changes_(std::move(changes)) {
  // version_ starts at 1, so an empty catalogue has version 1. Tables at 1 and 2 with an index at
  // 4 give 4.
  for (const SchemaChange& change : changes_) version_ = std::max(version_, change.version);
  for (const Table& table : tables_) {
    version_ = std::max(version_, table.added_in);
    for (const Column& column : table.columns) version_ = std::max(version_, column.added_in);
    for (const ForeignKey& key : table.foreign_keys) version_ = std::max(version_, key.added_in);
    for (const UniqueKey& key : table.unique_keys) version_ = std::max(version_, key.added_in);
    for (const Index& index : table.indexes) version_ = std::max(version_, index.added_in);
    for (const Check& check : table.checks) version_ = std::max(version_, check.added_in);
  }
}

std::string ColumnCheckName(const Table& table, const Column& column) {
  return table.name + "_" + column.name + "_check";
}

const Table* Catalogue::FindTable(std::string_view name) const {
  auto found = std::find_if(tables_.begin(), tables_.end(),
                            [name](const Table& table) { return table.name == name; });
  return found == tables_.end() ? nullptr : &*found;
}

Status Catalogue::Validate() const {
  // Tables and indexes share one namespace in PostgreSQL, and index names are global in both.
  std::set<std::string_view> relations;
  for (const Table& table : tables_) {
    if (!relations.insert(table.name).second) return Invalid(table, "name used twice");
    if (Status status = CheckColumns(table); !status.ok()) return status;

    for (const ForeignKey& key : table.foreign_keys) {
      const Column* column = table.FindColumn(key.column);
      if (column == nullptr) return Invalid(table, key.name + " is on no column");
      if (key.added_in != column->added_in) {
        return Invalid(table, key.name + " must arrive with its column " + key.column);
      }
      const Table* target = FindTable(key.ref_table);
      // The target column must exist by the key's own version, not just in the final schema.
      if (target == nullptr || ColumnBy(*target, key.ref_column, key.added_in) == nullptr) {
        return Invalid(table, key.name + " references " + key.ref_table + "." + key.ref_column +
                                  ", which does not exist by then");
      }
      // Tables of one version are created in catalogue order; columns are added after them.
      const bool created_before =
          target->added_in < key.added_in || target == &table ||
          (key.added_in > table.added_in && target->added_in == key.added_in) ||
          (target->added_in == key.added_in && target < &table);
      // The target exists in time in four cases. It is of an older version, or it is this table.
      // The key may come with a column added to an older table, after that version's new tables.
      // Or both tables are new in one version and the target comes first in tables_, which the
      // pointer comparison checks since both point into one vector. If A and B are new in version
      // 3 and A is listed first, B may reference A but not the reverse.
      if (!created_before) {
        return Invalid(table,
                       key.name + " references " + key.ref_table + ", which is created after it");
      }
    }
    for (const UniqueKey& key : table.unique_keys) {
      if (!relations.insert(key.name).second) return Invalid(table, key.name + " name used twice");
      // Exactly one of columns and expressions must be set: both empty or both set is refused.
      if (key.columns.empty() == key.expressions.empty()) {
        return Invalid(table, key.name + " needs either columns or expressions");
      }
      if (Status status = CheckKeyColumns(table, key.name, key.columns, key.added_in);
          !status.ok()) {
        return status;
      }
    }
    for (const Index& index : table.indexes) {
      if (!relations.insert(index.name).second)
        return Invalid(table, index.name + " name used twice");
      if (index.columns.empty()) return Invalid(table, index.name + " has no columns");
      if (Status status = CheckKeyColumns(table, index.name, index.columns, index.added_in);
          !status.ok()) {
        return status;
      }
    }
    for (const Check& check : table.checks) {
      if (check.added_in != table.added_in) {
        return Invalid(table, check.name + " must arrive with its table");
      }
    }
    for (const Column& column : table.columns) {
      // max_length renders as a check (ColumnCheckName), so it falls under the same rule as the
      // table's checks.
      if (column.max_length > 0 && column.added_in != table.added_in) {
        return Invalid(table, ColumnCheckName(table, column) + " must arrive with its table");
      }
    }
    for (const SeedRow& row : table.seed_rows) {
      for (const auto& [column, value] : row.values) {
        // Seed rows are inserted by the version that creates the table, so their columns must
        // exist at that version.
        if (ColumnBy(table, column, table.added_in) == nullptr) {
          return Invalid(table, "a seed row names " + column + ", which its table lacks");
        }
      }
    }
  }
  for (const SchemaChange& change : changes_) {
    // Changes name a table by its current name, as the catalogue describes the result.
    const Table* table = FindTable(change.table);
    if (table == nullptr)
      return Status(StatusCode::kInvalidArgument,
                    "a schema change names " + change.table + ", which is not a table");
    const bool keeps_column = change.kind == SchemaChange::Kind::kRenameColumn ||
                              change.kind == SchemaChange::Kind::kMoveColumnToEnd;
    const Column* column = table->FindColumn(change.column);
    // A renamed or moved column must predate the change; one new in the change's version has
    // nothing to rename or move. This return also keeps `column` non-null for the move check
    // below.
    if (keeps_column && (column == nullptr || column->added_in >= change.version)) {
      return Invalid(*table, "a change of version " + std::to_string(change.version) + " names " +
                                 change.column + ", which it does not have before");
    }
    // A column added anew at the end needs a value for the rows it is added to.
    if (change.kind == SchemaChange::Kind::kMoveColumnToEnd && column->not_null &&
        column->default_value.kind == ColumnDefault::Kind::kNone) {
      return Invalid(*table, change.column + " cannot move: NOT NULL without a default");
    }
    // A rebuild needs rows of an earlier version to rebuild, so the table must be older than the
    // change.
    if (change.kind == SchemaChange::Kind::kRebuildTable && table->added_in >= change.version) {
      return Invalid(*table, "a rebuild of version " + std::to_string(change.version) +
                                 " comes before the table exists");
    }
    // A dropped column may not still be listed among the table's columns under the name it was
    // dropped by.
    if (change.kind == SchemaChange::Kind::kDropColumn && column != nullptr) {
      return Invalid(*table, "a dropped column is still described: " + change.column);
    }
  }
  return Status::Ok();
}

}  // namespace lumeric::schema
