// SQL text rendered from the catalogue for each engine: the statements that build each schema
// version, and the expressions that carry a column's value in and out as canonical text. Runs no
// SQL itself: the migrations (schema/migrations.h) and the REST engine run what it renders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "schema/catalogue.h"

namespace lumeric::schema {

// `"name"`, with embedded double quotes doubled.
std::string QuoteIdentifier(std::string_view name);

// The name of a type in a PostgreSQL cast and in its operator errors (`uuid`, `timestamptz`,
// `jsonb`, `text[]`, …).
std::string_view PostgresType(ColumnType type);

// The statements that take a database at schema version `version - 1` to `version`: CREATE TABLE
// for the tables added in it (with their primary key, foreign keys and checks), ADD COLUMN for
// its new columns of older tables, then its unique and plain indexes. Expects a catalogue that
// passes Catalogue::Validate().
std::vector<std::string> SchemaStatements(db::Engine engine, const Catalogue& catalogue,
                                          int version);

// The statements of one schema change (catalogue.h), in order. Moving a column renames it aside,
// adds it anew at the end, copies the values and drops the old one: the table itself stays, so
// the rows that refer to it are untouched. Rebuilding a table on SQLite drops it: the statements
// need foreign keys off (TxMode::kMigrate) and a foreign key check after.
std::vector<std::string> ChangeStatements(db::Engine engine, const Catalogue& catalogue,
                                          const SchemaChange& change);

// The SQL expression that gives the value of `column` (written as `qualified_name`, e.g.
// `"books"."id"`) as text identical on both engines; null stays null:
//   uuid: lower-case canonical; integer: decimal; numeric: float8's shortest text (SQLite keeps
//   numeric as REAL); boolean: `true`/`false`; timestamptz: `YYYY-MM-DDTHH:MM:SS.mmm+00:00`;
//   date: `YYYY-MM-DD`; jsonb: jsonb's text (`{"a": 1, "b": [2, 3]}`); text[] and uuid[]: a
//   compact JSON array (`["a","b"]`).
std::string SelectExpression(db::Engine engine, const Column& column,
                             std::string_view qualified_name);

// The SQL expression that turns the text bound at `placeholder` (`$1`, `?1`) into a value of
// `type`, reading it as PostgreSQL reads the type (arrays from a JSON array text) and failing
// alike on both engines (22P02, 22007, 22008, 22003, 22023). On SQLite it calls the lumeric_*
// functions of db/sqlite_functions.h, so what is stored is the canonical text above.
std::string ParamExpression(db::Engine engine, ColumnType type, std::string placeholder);

}  // namespace lumeric::schema
