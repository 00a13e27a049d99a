// The PostgreSQL engine: a fixed pool of libpq connections shared by the worker threads. Writes
// run in plain (READ COMMITTED) transactions, reads in READ ONLY REPEATABLE READ ones so that a
// read sees one snapshot. Creating tables is schema/'s work.
#pragma once

#include <memory>
#include <string>

#include "db/database.h"

namespace lumeric::db {

// Opens `pool_size` (at least one) connections to `url`. kUnavailable when the server cannot be
// reached; the message never repeats the URL (it may hold a password).
Result<std::unique_ptr<Database>> OpenPostgresDatabase(const std::string& url, int pool_size);

}  // namespace lumeric::db
