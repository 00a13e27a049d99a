/*
 * Builds and runs plain INSERT and SELECT statements for a catalogue Table inside a caller's
 * transaction, checking every named column against the catalogue first. InsertRow fills in a
 * missing id and timestamps, binds each value as a numbered parameter wrapped by ParamExpression,
 * and returns the id. SelectRow reads chosen columns of one row by id through SelectExpression.
 * Write wraps a test body in a write transaction.
 */
#include "schema/testing/rows.h"

#include <atomic>
#include <cstdio>

#include "schema/ddl.h"

namespace lumeric::schema::testing {

std::string NewUuid() {
  // The counter is shared by all threads and starts at 1, so the first uuid is
  // 00000000-0000-4000-8000-000000000001 and the next ends in 002.
  static std::atomic<uint64_t> counter{1};
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llx",
                static_cast<unsigned long long>(counter++));
  return text;
}

Result<std::string, db::DbError> InsertRow(db::Transaction& tx, const Table& table, Values values) {
  const auto given = [&values](const std::string& column) {
    for (const auto& [name, value] : values) {
      if (name == column) return true;
    }
    return false;
  };
  // A caller-given id is kept even when its value is nullopt; in that case the returned id is "".
  if (!given("id")) values.emplace_back("id", NewUuid());
  for (const char* stamp : {"created_at", "updated_at"}) {
    if (table.FindColumn(stamp) != nullptr && !given(stamp)) {
      // Every stamp filled in here gets the same fixed instant, and only when the table has the
      // column.
      values.emplace_back(stamp, "2024-05-01T12:00:00.000+00:00");
    }
  }
  std::string columns, placeholders, id;
  std::vector<db::SqlParam> params;
  for (const auto& [name, value] : values) {
    const Column* column = table.FindColumn(name);
    // An unknown column fails with the SQLSTATE PostgreSQL uses for an undefined column, before
    // any SQL runs.
    if (column == nullptr) return db::DbError{.sqlstate = "42703", .message = "no column " + name};
    if (name == "id") id = value.value_or("");
    if (!params.empty()) {
      columns += ", ";
      placeholders += ", ";
    }
    params.push_back(value ? db::SqlParam(*value) : db::SqlParam(nullptr));
    columns += QuoteIdentifier(name);
    // The placeholder number is params.size() after the push, so placeholders are numbered from 1
    // in the order of `values`.
    placeholders += ParamExpression(tx.engine(), column->type,
                                    db::Placeholder(tx.engine(), static_cast<int>(params.size())));
  }
  auto inserted = tx.Execute("INSERT INTO " + QuoteIdentifier(table.name) + " (" + columns +
                                 ") VALUES (" + placeholders + ")",
                             params);
  if (!inserted.ok()) return inserted.error();
  return id;
}

Result<std::optional<std::vector<Cell>>, db::DbError> SelectRow(
    db::Transaction& tx, const Table& table, const std::vector<std::string>& columns,
    const std::string& id) {
  std::string selected;
  for (const std::string& name : columns) {
    const Column* column = table.FindColumn(name);
    if (column == nullptr) return db::DbError{.sqlstate = "42703", .message = "no column " + name};
    if (!selected.empty()) selected += ", ";
    selected += SelectExpression(tx.engine(), *column, QuoteIdentifier(name));
  }
  auto rows = tx.Execute(
      "SELECT " + selected + " FROM " + QuoteIdentifier(table.name) + " WHERE id = " +
          ParamExpression(tx.engine(), ColumnType::kUuid, db::Placeholder(tx.engine(), 1)),
      {id});
  if (!rows.ok()) return rows.error();
  // A missing row is an empty optional, not an error.
  if (rows->rows.empty()) return std::optional<std::vector<Cell>>();
  return std::optional<std::vector<Cell>>(rows->rows.front());
}

bool Write(db::Database& database, const std::function<bool(db::Transaction&)>& body) {
  auto ran = database.InTransaction(db::TxMode::kWrite, body);
  // False both when the transaction failed and when the body returned false.
  return ran.ok() && *ran;
}

}  // namespace lumeric::schema::testing
