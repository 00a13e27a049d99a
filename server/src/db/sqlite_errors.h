// SQLite's failures as PostgreSQL reports them: the SQLSTATE (unique 23505, foreign key 23503, not
// null 23502, check 23514, type 22P02, busy 55P03, read-only 25006, a SQL function's own code,
// else XX000) and, where SQLite names it, the constraint. Does not decide what callers do with it.
#pragma once

#include <sqlite3.h>

#include "db/database.h"

namespace lumeric::db {

// The error of the last failed call on `db`.
DbError SqliteError(sqlite3* db);

}  // namespace lumeric::db
