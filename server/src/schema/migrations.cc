/*
 * Brings a database up to a target schema version, one version per transaction. MigrateTo
 * validates the catalogue, then calls Step until Step reports done. Each Step takes PostgreSQL's
 * advisory lock and creates schema_migrations if it is absent. It then reads the highest recorded
 * version and, when that is below the target, applies the next version: its renames, then
 * SchemaStatements, then its other changes, each change run only when Applies finds its starting
 * point. On SQLite it then checks foreign keys, and it records the version last, so a version that
 * fails anywhere is not recorded.
 */
#include "schema/migrations.h"

#include <optional>
#include <string>

#include "schema/ddl.h"

namespace lumeric::schema {
namespace {

using db::Engine;

// Held for each migration transaction on PostgreSQL, so that servers starting together apply
// each version once. SQLite's BEGIN IMMEDIATE already excludes other writers.
constexpr const char* kLockStatement = "SELECT pg_advisory_xact_lock(7301942025)";

// Runs at every step with IF NOT EXISTS, so the first step on an empty database creates the table
// and later steps leave it alone. On SQLite, applied_at is text in the same `+00:00` ISO form,
// where %f gives seconds with three decimals.
std::string CreateVersionTable(Engine engine) {
  return engine == Engine::kPostgres
             ? "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, "
               "applied_at timestamptz NOT NULL DEFAULT now())"
             : "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
               "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now')))";
}

// Turns a database error into kInternal, reading "<doing>: <sqlstate> <message>" with "
// (<detail>)" appended only when the detail is non-empty.
Status Failed(const db::DbError& error, const std::string& doing) {
  return Status(StatusCode::kInternal, doing + ": " + error.sqlstate + " " + error.message +
                                           (error.detail.empty() ? "" : " (" + error.detail + ")"));
}

// Whether `table` (and, when given, its `column`) exists in the database at hand.
Result<bool, db::DbError> Exists(db::Transaction& tx, const std::string& table,
                                 const std::string& column) {
  const bool postgres = tx.engine() == Engine::kPostgres;
  std::string sql;
  std::vector<db::SqlParam> params = {table};
  if (column.empty()) {
    sql = postgres ? "SELECT 1 FROM information_schema.tables WHERE table_schema = "
                     "current_schema() AND table_name = $1"
                   : "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1";
  } else {
    sql = postgres ? "SELECT 1 FROM information_schema.columns WHERE table_schema = "
                     "current_schema() AND table_name = $1 AND column_name = $2"
                   : "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2";
    params.emplace_back(column);
  }
  auto rows = tx.Execute(sql, params);
  if (!rows.ok()) return rows.error();
  // Any row means the object exists. No row is a plain false, not an error.
  return !rows->rows.empty();
}

// Whether the database still has what `change` starts from: one made after the change already
// has its result.
Result<bool, db::DbError> Applies(db::Transaction& tx, const SchemaChange& change) {
  // Renames and drops run only where the old table, old column or column to drop is still present.
  // On a database created at the newer version they find nothing and are skipped. Moves, backfills
  // and rebuilds always run.
  switch (change.kind) {
    case SchemaChange::Kind::kRenameTable:
      return Exists(tx, change.from, "");
    case SchemaChange::Kind::kRenameColumn:
      return Exists(tx, change.table, change.from);
    case SchemaChange::Kind::kDropColumn:
      return Exists(tx, change.table, change.column);
    case SchemaChange::Kind::kMoveColumnToEnd:
    case SchemaChange::Kind::kBackfill:
    case SchemaChange::Kind::kRebuildTable:
      return true;
  }
  // Reached only for a kind value outside the enumerators above.
  return false;
}

// One step: in one transaction, reads the version and applies the next one if it is below
// `target`. Sets `done` when there is nothing left to apply.
Status Step(db::Database& database, const Catalogue& catalogue, int target, bool& done) {
  // `outcome` carries the step's own result out of the callback, while `ran` reports only on the
  // transaction itself.
  Status outcome;
  const Engine engine = database.engine();
  auto ran = database.InTransaction(db::TxMode::kMigrate, [&](db::Transaction& tx) {
    if (engine == Engine::kPostgres) {
      // The lock is held until this transaction ends, so a second server blocks here. Once the
      // first server commits, the second reads the version it recorded and moves on from there.
      if (auto locked = tx.Execute(kLockStatement, {}); !locked.ok()) {
        outcome = Failed(locked.error(), "cannot lock the schema");
        return false;
      }
    }
    if (auto created = tx.Execute(CreateVersionTable(engine), {}); !created.ok()) {
      outcome = Failed(created.error(), "cannot create schema_migrations");
      return false;
    }
    auto read = tx.Execute("SELECT coalesce(max(version), 0) FROM schema_migrations", {});
    if (!read.ok()) {
      outcome = Failed(read.error(), "cannot read the schema version");
      return false;
    }
    // coalesce turns an empty table into 0, so a new database applies version 1 first.
    // value_or("0") covers a null cell.
    const int current = std::stoi(read->rows.at(0).at(0).value_or("0"));
    // The check runs before anything is applied, so a database ahead of this catalogue is refused
    // without being touched.
    if (current > catalogue.version()) {
      outcome = Status(StatusCode::kFailedPrecondition,
                       "the database has schema version " + std::to_string(current) +
                           ", newer than this build's " + std::to_string(catalogue.version()) +
                           "; run a newer Lumeric");
      return false;
    }
    // The only place `done` is set. Returning true ends an empty transaction, and MigrateTo's loop
    // stops.
    if (current >= target) {
      done = true;
      return true;
    }
    // One version per call. For example, with current 1 and target 3, this call applies 2, the
    // next call reads 2 and applies 3, and the third sees 3 ≥ 3 and sets done.
    const int next = current + 1;
    // Renames first, so that what the version adds lands on the new names; then what it adds;
    // then drops, moves and backfills, which may fill what it added.
    const auto renames = [](const SchemaChange& change) {
      return change.kind == SchemaChange::Kind::kRenameTable ||
             change.kind == SchemaChange::Kind::kRenameColumn;
    };
    // Runs in order and stops at the first failing statement, quoting it in the message with the
    // version being applied.
    const auto run_all = [&](const std::vector<std::string>& statements) {
      for (const std::string& statement : statements) {
        if (auto applied = tx.Execute(statement, {}); !applied.ok()) {
          outcome = Failed(applied.error(), "migration to version " + std::to_string(next) +
                                                " failed at `" + statement + "`");
          return false;
        }
      }
      return true;
    };
    // Called twice, with true for renames and false for every other kind. Each pass keeps the
    // catalogue's order of the changes of `next`.
    const auto run_changes = [&](bool renaming) {
      for (const SchemaChange& change : catalogue.changes()) {
        if (change.version != next || renames(change) != renaming) continue;
        auto applies = Applies(tx, change);
        if (!applies.ok()) {
          outcome = Failed(applies.error(), "cannot read the schema of " + change.table);
          return false;
        }
        // A change whose starting point is absent is skipped without error.
        if (*applies && !run_all(ChangeStatements(engine, catalogue, change))) return false;
      }
      return true;
    };
    // The short-circuit stops at the first group that fails, and `outcome` has already been set by
    // it.
    if (!run_changes(true) || !run_all(SchemaStatements(engine, catalogue, next)) ||
        !run_changes(false)) {
      return false;
    }
    // Foreign keys are off for the step on SQLite (a rebuilt table is dropped), so every key is
    // checked before it commits.
    if (engine == Engine::kSqlite) {
      // foreign_key_check returns one row per violating reference, and its first column names the
      // table holding that reference.
      auto broken = tx.Execute("PRAGMA foreign_key_check", {});
      if (!broken.ok() || !broken->rows.empty()) {
        outcome = broken.ok() ? Status(StatusCode::kInternal,
                                       "migration to version " + std::to_string(next) +
                                           " broke a foreign key of " +
                                           broken->rows.front().at(0).value_or("?"))
                              : Failed(broken.error(), "cannot check the foreign keys");
        return false;
      }
    }
    // This insert comes last in the same transaction, so a version is recorded only when every
    // statement before it succeeded. db::Placeholder gives the engine's own form of parameter 1.
    auto recorded = tx.Execute(
        "INSERT INTO schema_migrations (version) VALUES (" + db::Placeholder(engine, 1) + ")",
        {static_cast<int64_t>(next)});
    if (!recorded.ok()) {
      outcome = Failed(recorded.error(), "cannot record version " + std::to_string(next));
      return false;
    }
    return true;
  });
  // An error of the transaction itself becomes kUnavailable. Otherwise the step's outcome is
  // returned: Ok, or the failure set inside the callback.
  if (!ran.ok()) {
    return Status(StatusCode::kUnavailable, "cannot migrate the database: " + ran.error().message);
  }
  return outcome;
}

}  // namespace

// Validation comes first, so no statement is rendered from a catalogue that Validate rejects. A
// target below the recorded version is not an error: the first Step sees current ≥ target and
// stops, without going down.
Status MigrateTo(db::Database& database, const Catalogue& catalogue, int version) {
  if (Status valid = catalogue.Validate(); !valid.ok()) return valid;
  if (version > catalogue.version()) {
    return Status(StatusCode::kInvalidArgument,
                  "no schema version " + std::to_string(version) + " in this build");
  }
  // Each Step commits at most one version. A failing step returns at once, and the versions
  // committed by earlier steps stay applied.
  for (bool done = false; !done;) {
    if (Status step = Step(database, catalogue, version, done); !step.ok()) return step;
  }
  return Status::Ok();
}

// The target is the newest version of the build's own catalogue.
Status Migrate(db::Database& database) {
  const Catalogue& current = Catalogue::Current();
  return MigrateTo(database, current, current.version());
}

}  // namespace lumeric::schema
