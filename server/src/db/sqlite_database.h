// The SQLite engine: one database file in WAL mode, one writer connection for which write
// transactions queue (committed in groups, see sqlite_write_queue.h) and a pool of reader
// connections (deferred BEGIN; under WAL a reader never waits for the writer). Creating tables is
// schema/'s work.
#pragma once

#include <memory>
#include <string>

#include "db/database.h"

namespace lumeric::db {

// Opens, creating it when missing, the database file at `path` with `readers` reader connections
// (at least one). The file and its WAL and shared-memory files are made owner-only (they hold
// password hashes and tokens). kUnavailable when the file cannot be opened.
Result<std::unique_ptr<Database>> OpenSqliteDatabase(const std::string& path, int readers,
                                                     SqliteSync sync = SqliteSync::kFull);

}  // namespace lumeric::db
