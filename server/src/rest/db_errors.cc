#include "rest/db_errors.h"

namespace lumeric::rest {

ApiError ApiErrorFromDb(const db::DbError& error) {
  ApiError out;
  out.code = error.sqlstate.empty() ? "XX000" : error.sqlstate;
  out.message = error.message;
  if (!error.detail.empty()) out.details = error.detail;
  return out;
}

Result<db::SqlRows, ApiError> Run(db::Transaction& transaction, const SqlStatement& statement) {
  auto rows = transaction.Execute(statement.text, statement.params);
  if (!rows.ok()) return ApiErrorFromDb(rows.error());
  return std::move(rows).value();
}

}  // namespace lumeric::rest
