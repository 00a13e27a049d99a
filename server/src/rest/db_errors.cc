/*
 * Maps a database error onto the REST error shape and wraps the transaction's single and batch
 * execute calls so that callers receive ApiError directly.
 */
#include "rest/db_errors.h"

namespace lumeric::rest {

ApiError ApiErrorFromDb(const db::DbError& error) {
  ApiError out;
  // An empty SQLSTATE falls back to XX000, so the REST code is never blank.
  out.code = error.sqlstate.empty() ? "XX000" : error.sqlstate;
  out.message = error.message;
  // details stays unset when the database gave no detail.
  if (!error.detail.empty()) out.details = error.detail;
  return out;
}

Result<db::SqlRows, ApiError> Run(db::Transaction& transaction, const db::SqlStatement& statement) {
  auto rows = transaction.Execute(statement.text, statement.params);
  if (!rows.ok()) return ApiErrorFromDb(rows.error());
  return std::move(rows).value();
}

Result<std::vector<db::SqlRows>, ApiError> RunBatch(
    db::Transaction& transaction, const std::vector<db::SqlStatement>& statements) {
  auto results = transaction.ExecuteBatch(statements);
  if (!results.ok()) return ApiErrorFromDb(results.error());
  return std::move(results).value();
}

}  // namespace lumeric::rest
