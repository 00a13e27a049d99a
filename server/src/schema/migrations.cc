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

std::string CreateVersionTable(Engine engine) {
  return engine == Engine::kPostgres
             ? "CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, "
               "applied_at timestamptz NOT NULL DEFAULT now())"
             : "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
               "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now')))";
}

Status Failed(const db::DbError& error, const std::string& doing) {
  return Status(StatusCode::kInternal, doing + ": " + error.sqlstate + " " + error.message +
                                           (error.detail.empty() ? "" : " (" + error.detail + ")"));
}

// One step: in one transaction, reads the version and applies the next one if it is below
// `target`. Sets `done` when there is nothing left to apply.
Status Step(db::Database& database, const Catalogue& catalogue, int target, bool& done) {
  Status outcome;
  const Engine engine = database.engine();
  auto ran = database.InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
    if (engine == Engine::kPostgres) {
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
    const int current = std::stoi(read->rows.at(0).at(0).value_or("0"));
    if (current > catalogue.version()) {
      outcome = Status(StatusCode::kFailedPrecondition,
                       "the database has schema version " + std::to_string(current) +
                           ", newer than this build's " + std::to_string(catalogue.version()) +
                           "; run a newer Lumeric");
      return false;
    }
    if (current >= target) {
      done = true;
      return true;
    }
    const int next = current + 1;
    for (const std::string& statement : SchemaStatements(engine, catalogue, next)) {
      if (auto applied = tx.Execute(statement, {}); !applied.ok()) {
        outcome = Failed(applied.error(), "migration to version " + std::to_string(next) +
                                              " failed at `" + statement + "`");
        return false;
      }
    }
    auto recorded = tx.Execute(
        "INSERT INTO schema_migrations (version) VALUES (" + db::Placeholder(engine, 1) + ")",
        {static_cast<int64_t>(next)});
    if (!recorded.ok()) {
      outcome = Failed(recorded.error(), "cannot record version " + std::to_string(next));
      return false;
    }
    return true;
  });
  if (!ran.ok()) {
    return Status(StatusCode::kUnavailable, "cannot migrate the database: " + ran.error().message);
  }
  return outcome;
}

}  // namespace

Status MigrateTo(db::Database& database, const Catalogue& catalogue, int version) {
  if (Status valid = catalogue.Validate(); !valid.ok()) return valid;
  if (version > catalogue.version()) {
    return Status(StatusCode::kInvalidArgument,
                  "no schema version " + std::to_string(version) + " in this build");
  }
  for (bool done = false; !done;) {
    if (Status step = Step(database, catalogue, version, done); !step.ok()) return step;
  }
  return Status::Ok();
}

Status Migrate(db::Database& database) {
  const Catalogue& current = Catalogue::Current();
  return MigrateTo(database, current, current.version());
}

}  // namespace lumeric::schema
