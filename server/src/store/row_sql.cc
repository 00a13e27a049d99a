/*
 * Writes INSERT and UPDATE statements for one row into a SqlWriter. Names are quoted, and each
 * listed column's cell is bound through TypedParam with the column's catalogue type.
 */
#include "store/row_sql.h"

namespace lumeric::store {

void WriteInsert(SqlWriter& sql, const schema::Table& table,
                 const std::vector<std::string>& columns, const Row& row) {
  sql << "INSERT INTO ";
  sql.Name(table.name) << " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql << ", ";
    sql.Name(columns[i]);
  }
  sql << ") VALUES (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql << ", ";
    // Every listed column must exist in the table, since FindColumn's result is dereferenced. An
    // absent cell binds as NULL.
    sql.TypedParam(table.FindColumn(columns[i])->type, row.Get(columns[i]));
  }
  sql << ")";
}

void WriteUpdate(SqlWriter& sql, const schema::Table& table,
                 const std::vector<std::string>& columns, const Row& row, const std::string& key) {
  sql << "UPDATE ";
  sql.Name(table.name) << " SET ";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql << ", ";
    sql.Name(columns[i]) << " = ";
    sql.TypedParam(table.FindColumn(columns[i])->type, row.Get(columns[i]));
  }
  // Only the first primary-key column forms the WHERE clause.
  const schema::Column& pk = *table.FindColumn(table.primary_key.front());
  sql << " WHERE ";
  sql.Name(pk.name) << " = ";
  sql.TypedParam(pk.type, key);
}

}  // namespace lumeric::store
