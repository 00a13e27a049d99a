// Brings a database to the schema of this build at start-up. The catalogue is the only source:
// version v renames what the catalogue's changes of v rename, creates what has `added_in == v`
// (with the seed rows of its new tables), then applies the other changes of v (drops, moved
// columns, backfills); a rename or drop whose starting point the database lacks is skipped. One
// transaction per version, recorded in the table `schema_migrations(version, applied_at)`, so an
// older database upgrades in place and keeps its rows. Safe to run from several processes at once.
#pragma once

#include "common/status.h"
#include "db/database.h"
#include "schema/catalogue.h"

namespace lumeric::schema {

// Migrates to Catalogue::Current(). A database already current is left alone. kFailedPrecondition
// when the database is newer than this build; kInvalidArgument for a catalogue that fails
// Catalogue::Validate(); kInternal when a statement fails (the version is then not applied);
// kUnavailable when the database cannot be reached.
Status Migrate(db::Database& database);

// Migrates to `version` of `catalogue` (tests build older or hypothetical schemas this way).
Status MigrateTo(db::Database& database, const Catalogue& catalogue, int version);

}  // namespace lumeric::schema
