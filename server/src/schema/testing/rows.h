// Test support: writes and reads catalogue rows the way the REST engine does (values bound as text
// through ParamExpression, cells read through SelectExpression), so tests exercise the real
// conversions on both engines. Tests only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/database.h"
#include "schema/catalogue.h"

namespace lumeric::schema::testing {

using Cell = std::optional<std::string>;
using Values = std::vector<std::pair<std::string, Cell>>;  // column → text, nullopt for NULL

// A new uuid, distinct within the process.
std::string NewUuid();

// Inserts one row into `table`; `id`, `created_at` and `updated_at` are filled in when the table
// has them and `values` does not. Returns the row's id.
Result<std::string, db::DbError> InsertRow(db::Transaction& tx, const Table& table, Values values);

// The cells of `columns` of the row whose id is `id`; nothing when there is no such row.
Result<std::optional<std::vector<Cell>>, db::DbError> SelectRow(
    db::Transaction& tx, const Table& table, const std::vector<std::string>& columns,
    const std::string& id);

// Runs `body` in a write transaction and commits when it returns true.
bool Write(db::Database& database, const std::function<bool(db::Transaction&)>& body);

}  // namespace lumeric::schema::testing
