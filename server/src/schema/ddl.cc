#include "schema/ddl.h"

namespace lumeric::schema {
namespace {

using db::Engine;

std::string SqlType(Engine engine, ColumnType type) {
  if (engine == Engine::kSqlite) {
    switch (type) {
      case ColumnType::kInteger:
      case ColumnType::kBoolean:
        return "INTEGER";
      case ColumnType::kNumeric:
        return "REAL";
      default:
        return "TEXT";
    }
  }
  // Milliseconds, the resolution SQLite stores and every answer shows.
  if (type == ColumnType::kTimestamptz) return "timestamptz(3)";
  return std::string(PostgresType(type));
}

std::string QuoteLiteral(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string DefaultValue(Engine engine, const ColumnDefault& value) {
  const bool postgres = engine == Engine::kPostgres;
  switch (value.kind) {
    case ColumnDefault::Kind::kNone:
      return "";
    case ColumnDefault::Kind::kText:
      return QuoteLiteral(value.value);
    case ColumnDefault::Kind::kNumber:
      return value.value;
    case ColumnDefault::Kind::kBoolean:
      return postgres ? value.value : (value.value == "true" ? "1" : "0");
    case ColumnDefault::Kind::kEmptyArray:
      return postgres ? "'{}'" : "'[]'";
    case ColumnDefault::Kind::kEmptyObject:
      return postgres ? "'{}'::jsonb" : "'{}'";
  }
  return "";
}

std::string OnDeleteClause(OnDelete on_delete) {
  switch (on_delete) {
    case OnDelete::kCascade:
      return " ON DELETE CASCADE";
    case OnDelete::kSetNull:
      return " ON DELETE SET NULL";
    case OnDelete::kNoAction:
      return "";
  }
  return "";
}

// A column with its own constraints. Foreign keys sit on the column rather than the table
// because that is the only place SQLite accepts them in ADD COLUMN.
std::string ColumnDefinition(Engine engine, const Table& table, const Column& column) {
  std::string sql = QuoteIdentifier(column.name) + " " + SqlType(engine, column.type);
  if (column.not_null) sql += " NOT NULL";
  if (const std::string value = DefaultValue(engine, column.default_value); !value.empty()) {
    sql += " DEFAULT " + value;
  }
  if (engine == Engine::kSqlite && column.type == ColumnType::kBoolean) {
    sql += " CHECK (" + QuoteIdentifier(column.name) + " IN (0, 1))";
  }
  for (const ForeignKey& key : table.foreign_keys) {
    if (key.column != column.name) continue;
    sql += " CONSTRAINT " + QuoteIdentifier(key.name) + " REFERENCES " +
           QuoteIdentifier(key.ref_table) + " (" + QuoteIdentifier(key.ref_column) + ")" +
           OnDeleteClause(key.on_delete);
  }
  return sql;
}

std::string QuotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    // An index column may carry its direction: `created_at DESC`.
    const std::size_t space = name.find(' ');
    list += QuoteIdentifier(name.substr(0, space));
    if (space != std::string::npos) list += name.substr(space);
  }
  return list;
}

// What a column's facts allow, as the expression of its check; empty when they allow anything.
std::string ColumnCheckExpression(Engine engine, const Column& column) {
  const std::string name = QuoteIdentifier(column.name);
  std::vector<std::string> conditions;
  // length() counts characters on both engines.
  if (column.max_length > 0) {
    conditions.push_back("length(" + name + ") <= " + std::to_string(column.max_length));
  }
  if (!column.one_of.empty()) {
    std::string values;
    for (const std::string& value : column.one_of) {
      values += (values.empty() ? "" : ", ") + QuoteLiteral(value);
    }
    if (column.type != ColumnType::kTextArray) {
      conditions.push_back(name + " IN (" + values + ")");
    } else if (engine == Engine::kPostgres) {
      conditions.push_back(name + " <@ ARRAY[" + values + "]::text[]");
    } else {
      // SQLite keeps the array as compact JSON text (`["a","b"]`). A check may run no subquery
      // (no json_each) and must read with SQLite's own functions (other tools write the file
      // too), so each allowed element is cut out with its quotes, then the commas: only `[]`
      // may be left.
      std::string remainder = name;
      for (const std::string& value : column.one_of) {
        remainder = "replace(" + remainder + ", " + QuoteLiteral("\"" + value + "\"") + ", '')";
      }
      conditions.push_back("replace(" + remainder + ", ',', '') = '[]'");
    }
  }
  std::string expression;
  for (const std::string& condition : conditions) {
    expression += (expression.empty() ? "" : " AND ") + condition;
  }
  return expression;
}

// Every check of `table`, as the constraints CREATE TABLE and ADD CONSTRAINT take.
std::vector<std::pair<std::string, std::string>> TableChecks(Engine engine, const Table& table) {
  std::vector<std::pair<std::string, std::string>> checks;
  for (const Column& column : table.columns) {
    std::string expression = ColumnCheckExpression(engine, column);
    if (!expression.empty()) checks.emplace_back(ColumnCheckName(table, column), expression);
  }
  for (const Check& check : table.checks) checks.emplace_back(check.name, check.expression);
  return checks;
}

// The table as `version` has it, under `name`: its columns of that version in catalogue order.
std::string CreateTable(Engine engine, const Table& table, int version, const std::string& name) {
  std::string sql = "CREATE TABLE " + QuoteIdentifier(name) + " (";
  const char* separator = "\n  ";
  for (const Column& column : table.columns) {
    if (column.added_in > version) continue;
    sql += separator + ColumnDefinition(engine, table, column);
    separator = ",\n  ";
  }
  sql += separator + ("CONSTRAINT " + QuoteIdentifier(table.name + "_pkey") + " PRIMARY KEY (" +
                      QuotedList(table.primary_key) + ")");
  for (const auto& [check, expression] : TableChecks(engine, table)) {
    sql += separator + ("CONSTRAINT " + QuoteIdentifier(check) + " CHECK (" + expression + ")");
  }
  // STRICT makes SQLite refuse a value of the wrong type instead of storing it anyway.
  return sql + "\n)" + (engine == Engine::kSqlite ? " STRICT" : "");
}

std::string CreateUniqueIndex(const Table& table, const UniqueKey& key) {
  std::string sql = "CREATE UNIQUE INDEX " + QuoteIdentifier(key.name) + " ON " +
                    QuoteIdentifier(table.name) + " (";
  if (key.expressions.empty()) {
    sql += QuotedList(key.columns);
  } else {
    for (std::size_t i = 0; i < key.expressions.size(); ++i) {
      sql += (i > 0 ? ", (" : "(") + key.expressions[i] + ")";
    }
  }
  sql += ")";
  if (!key.where.empty()) sql += " WHERE " + key.where;
  return sql;
}

std::string CreateIndex(const Table& table, const Index& index) {
  return "CREATE INDEX " + QuoteIdentifier(index.name) + " ON " + QuoteIdentifier(table.name) +
         " (" + QuotedList(index.columns) + ")";
}

// The values go through the same conversions as a client's, so a seeded row is stored as one
// written through the REST engine would be.
// SQLite cannot add a check to a table: the table is made anew beside the old one, the rows
// copied across by name, the old one dropped with its indexes, the new one renamed and the
// indexes made again (foreign keys are off for the step, TxMode::kMigrate, so the drop takes no
// child rows with it; the migration checks them after). PostgreSQL replaces the checks in place.
std::vector<std::string> RebuildTable(Engine engine, const Table& table, int version) {
  const std::string name = QuoteIdentifier(table.name);
  std::vector<std::string> statements;
  if (engine == Engine::kPostgres) {
    for (const auto& [check, expression] : TableChecks(engine, table)) {
      statements.push_back("ALTER TABLE " + name + " DROP CONSTRAINT IF EXISTS " +
                           QuoteIdentifier(check));
      statements.push_back("ALTER TABLE " + name + " ADD CONSTRAINT " + QuoteIdentifier(check) +
                           " CHECK (" + expression + ")");
    }
    return statements;
  }
  const std::string rebuilt = table.name + "__rebuilt";
  std::string columns;
  for (const Column& column : table.columns) {
    if (column.added_in > version) continue;
    columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(column.name);
  }
  statements.push_back(CreateTable(engine, table, version, rebuilt));
  statements.push_back("INSERT INTO " + QuoteIdentifier(rebuilt) + " (" + columns + ") SELECT " +
                       columns + " FROM " + name);
  statements.push_back("DROP TABLE " + name);
  statements.push_back("ALTER TABLE " + QuoteIdentifier(rebuilt) + " RENAME TO " + name);
  for (const UniqueKey& key : table.unique_keys) {
    if (key.added_in <= version) statements.push_back(CreateUniqueIndex(table, key));
  }
  for (const Index& index : table.indexes) {
    if (index.added_in <= version) statements.push_back(CreateIndex(table, index));
  }
  return statements;
}

std::string InsertSeed(Engine engine, const Table& table, const SeedRow& row) {
  std::string columns, values;
  for (const auto& [name, value] : row.values) {
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += QuoteIdentifier(name);
    values += ParamExpression(engine, table.FindColumn(name)->type, QuoteLiteral(value));
  }
  return "INSERT INTO " + QuoteIdentifier(table.name) + " (" + columns + ") VALUES (" + values +
         ")";
}

}  // namespace

std::string QuoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string_view PostgresType(ColumnType type) {
  switch (type) {
    case ColumnType::kUuid:
      return "uuid";
    case ColumnType::kText:
      return "text";
    case ColumnType::kInteger:
      return "integer";
    case ColumnType::kNumeric:
      return "numeric";
    case ColumnType::kBoolean:
      return "boolean";
    case ColumnType::kTimestamptz:
      return "timestamptz";
    case ColumnType::kDate:
      return "date";
    case ColumnType::kJsonb:
      return "jsonb";
    case ColumnType::kTextArray:
      return "text[]";
    case ColumnType::kUuidArray:
      return "uuid[]";
  }
  return "text";
}

std::vector<std::string> SchemaStatements(Engine engine, const Catalogue& catalogue, int version) {
  std::vector<std::string> statements;
  for (const Table& table : catalogue.tables()) {
    if (table.added_in == version) {
      statements.push_back(CreateTable(engine, table, version, table.name));
    }
  }
  for (const Table& table : catalogue.tables()) {
    if (table.added_in >= version) continue;
    for (const Column& column : table.columns) {
      if (column.added_in != version) continue;
      statements.push_back("ALTER TABLE " + QuoteIdentifier(table.name) + " ADD COLUMN " +
                           ColumnDefinition(engine, table, column));
    }
  }
  for (const Table& table : catalogue.tables()) {
    for (const UniqueKey& key : table.unique_keys) {
      if (key.added_in == version) statements.push_back(CreateUniqueIndex(table, key));
    }
    for (const Index& index : table.indexes) {
      if (index.added_in == version) statements.push_back(CreateIndex(table, index));
    }
  }
  for (const Table& table : catalogue.tables()) {
    if (table.added_in != version) continue;
    for (const SeedRow& row : table.seed_rows) statements.push_back(InsertSeed(engine, table, row));
  }
  return statements;
}

std::vector<std::string> ChangeStatements(Engine engine, const Catalogue& catalogue,
                                          const SchemaChange& change) {
  const std::string table = QuoteIdentifier(change.table);
  const std::string alter = "ALTER TABLE " + table + " ";
  switch (change.kind) {
    case SchemaChange::Kind::kRenameTable:
      return {"ALTER TABLE " + QuoteIdentifier(change.from) + " RENAME TO " + table};
    case SchemaChange::Kind::kRenameColumn:
      return {alter + "RENAME COLUMN " + QuoteIdentifier(change.from) + " TO " +
              QuoteIdentifier(change.column)};
    case SchemaChange::Kind::kDropColumn:
      return {alter + "DROP COLUMN " + QuoteIdentifier(change.column)};
    case SchemaChange::Kind::kMoveColumnToEnd: {
      const Table& described = *catalogue.FindTable(change.table);
      const std::string column = QuoteIdentifier(change.column);
      const std::string aside = QuoteIdentifier(change.column + "__moved");
      return {alter + "RENAME COLUMN " + column + " TO " + aside,
              alter + "ADD COLUMN " +
                  ColumnDefinition(engine, described, *described.FindColumn(change.column)),
              "UPDATE " + table + " SET " + column + " = " + aside, alter + "DROP COLUMN " + aside};
    }
    case SchemaChange::Kind::kBackfill:
      return {change.sql};
    case SchemaChange::Kind::kRebuildTable:
      return RebuildTable(engine, *catalogue.FindTable(change.table), change.version);
  }
  return {};
}

std::string SelectExpression(Engine engine, const Column& column, std::string_view qualified_name) {
  const std::string x = "(" + std::string(qualified_name) + ")";
  if (engine == Engine::kSqlite) {
    // Stored as canonical text already (ParamExpression), except the two native types.
    switch (column.type) {
      case ColumnType::kNumeric:
        return "lumeric_float_text(" + x + ")";
      case ColumnType::kBoolean:
        return "CASE " + x + " WHEN 1 THEN 'true' WHEN 0 THEN 'false' END";
      default:
        return std::string(qualified_name);
    }
  }
  switch (column.type) {
    case ColumnType::kText:
      return std::string(qualified_name);
    // SQLite keeps numeric as REAL, so both show the nearest double.
    case ColumnType::kNumeric:
      return x + "::float8::text";
    case ColumnType::kBoolean:
      return "CASE WHEN " + x + " THEN 'true' WHEN NOT " + x + " THEN 'false' END";
    case ColumnType::kTimestamptz:
      return "to_char(" + x + " AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"+00:00\"')";
    case ColumnType::kDate:
      return "to_char(" + x + ", 'YYYY-MM-DD')";
    case ColumnType::kTextArray:
    case ColumnType::kUuidArray:
      return "array_to_json(" + x + ")::text";
    default:
      return x + "::text";
  }
}

std::string ParamExpression(Engine engine, ColumnType type, std::string placeholder) {
  const std::string& p = placeholder;
  if (engine == Engine::kSqlite) {
    switch (type) {
      case ColumnType::kText:
        return p;
      case ColumnType::kUuid:
        return "lumeric_uuid(" + p + ")";
      case ColumnType::kInteger:
        return "lumeric_integer(" + p + ")";
      case ColumnType::kNumeric:
        return "lumeric_numeric(" + p + ")";
      case ColumnType::kBoolean:
        return "lumeric_boolean(" + p + ")";
      case ColumnType::kTimestamptz:
        return "lumeric_timestamptz(" + p + ")";
      case ColumnType::kDate:
        return "lumeric_date(" + p + ")";
      case ColumnType::kJsonb:
        return "lumeric_jsonb(" + p + ")";
      case ColumnType::kTextArray:
        return "lumeric_text_array(" + p + ")";
      case ColumnType::kUuidArray:
        return "lumeric_uuid_array(" + p + ")";
    }
    return p;
  }
  switch (type) {
    case ColumnType::kTextArray:
    case ColumnType::kUuidArray: {
      const std::string element = type == ColumnType::kUuidArray ? "e::uuid" : "e";
      return "CASE WHEN " + p + "::jsonb IS NULL THEN NULL ELSE ARRAY(SELECT " + element +
             " FROM jsonb_array_elements_text(" + p +
             "::jsonb) WITH ORDINALITY AS a(e, n) ORDER BY n) END";
    }
    // timestamptz(3): a filter value rounds to milliseconds as a stored one does.
    default:
      return p + "::" + SqlType(engine, type);
  }
}

}  // namespace lumeric::schema
