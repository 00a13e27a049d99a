// INSERT and UPDATE of one catalogue row: names from the catalogue, each value bound as the
// canonical text of its column's type. No rules and no conflict handling; the writers above
// (REST engine, accounts) add what they need to the statement.
#pragma once

#include <string>
#include <vector>

#include "schema/catalogue.h"
#include "store/row.h"
#include "store/sql_writer.h"

namespace lumeric::store {

// `INSERT INTO table (columns) VALUES (...)` with the cells of `row` (absent ones as NULL).
void WriteInsert(SqlWriter& sql, const schema::Table& table,
                 const std::vector<std::string>& columns, const Row& row);

// `UPDATE table SET column = ... WHERE <primary key> = key` with the cells of `row`.
void WriteUpdate(SqlWriter& sql, const schema::Table& table,
                 const std::vector<std::string>& columns, const Row& row, const std::string& key);

}  // namespace lumeric::store
