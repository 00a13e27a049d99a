// The SQL functions SQLite lacks, so that both engines run the same queries: PostgreSQL's casts of
// bound text (lumeric_uuid(?1), lumeric_timestamptz(?1), …), jsonb containment, regular
// expressions, and Unicode-aware lower()/upper(). Registered on every connection db/ opens.
// Holds no state between calls; what a column stores is decided in schema/ddl.h.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string_view>

#include "db/database.h"

namespace lumeric::db {

void RegisterSqliteFunctions(sqlite3* db);

// Fails the current call of a SQL function with `error`. SQLite keeps only a message, so the
// SQLSTATE travels in front of it and FunctionErrorFromMessage() takes it back out.
void ReportFunctionError(sqlite3_context* context, const DbError& error);

// The error a SQL function reported through ReportFunctionError; nothing for other messages.
std::optional<DbError> FunctionErrorFromMessage(std::string_view message);

}  // namespace lumeric::db
