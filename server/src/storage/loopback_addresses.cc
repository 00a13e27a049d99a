/*
 * Builds one UPDATE per address column of every catalogued table and runs them as one batch in a
 * single write transaction, summing the rows each statement changed. A batch error leaves the
 * callback in failure, and a transaction error arrives in committed; either one becomes kInternal.
 */
#include "storage/loopback_addresses.h"

#include <vector>

#include "storage/object_addresses.h"

namespace lumeric::storage {

namespace {

std::string RepointStatement(db::Engine engine, const std::string& table,
                             const std::string& column) {
  const std::string origin = db::Placeholder(engine, 1);
  const std::string position = engine == db::Engine::kSqlite ? "instr" : "strpos";
  const std::string c = "\"" + column + "\"";
  return "UPDATE \"" + table + "\" SET " + c + " = " + origin + " || substr(" + c + ", " +
         position + "(" + c + ", '/storage/v1/')) WHERE " + c +
         " LIKE 'http://127.0.0.1:%/storage/v1/object/%' AND " + c + " NOT LIKE " + origin +
         " || '/%'";
}

}  // namespace

Result<int64_t> RepointLoopbackObjectAddresses(db::Database& database,
                                               const schema::Catalogue& catalogue,
                                               const std::string& origin) {
  std::vector<db::SqlStatement> statements;
  for (const schema::Table& table : catalogue.tables()) {
    for (const schema::Column& column : table.columns) {
      if (!IsAddressColumn(column.name)) continue;
      statements.push_back(
          {RepointStatement(database.engine(), table.name, column.name), {origin}});
    }
  }
  int64_t changed = 0;
  std::string failure;
  const Result<bool, db::DbError> committed =
      database.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
        Result<std::vector<db::SqlRows>, db::DbError> ran = tx.ExecuteBatch(statements);
        if (!ran.ok()) {
          failure = ran.error().message;
          return false;
        }
        for (const db::SqlRows& rows : *ran) changed += rows.affected;
        return true;
      });
  if (!committed.ok()) return Status(StatusCode::kInternal, committed.error().message);
  if (!failure.empty()) return Status(StatusCode::kInternal, failure);
  return changed;
}

}  // namespace lumeric::storage
