/*
 * Chooses the storage engine from the URL's scheme and writes each engine's form of a
 * bound-parameter placeholder.
 */
#include "db/database.h"

#include "db/postgres_database.h"
#include "db/sqlite_database.h"

namespace lumeric::db {

// For example, index 3 gives "$3" on PostgreSQL and "?3" on SQLite.
std::string Placeholder(Engine engine, int index) {
  return (engine == Engine::kPostgres ? "$" : "?") + std::to_string(index);
}

Result<std::unique_ptr<Database>> OpenDatabase(const std::string& url, int pool_size,
                                               SqliteSync sync) {
  const std::string_view view = url;
  if (view.starts_with("postgres://") || view.starts_with("postgresql://")) {
    return OpenPostgresDatabase(url, pool_size);
  }
  constexpr std::string_view kSqliteScheme = "sqlite:";
  // Only the "sqlite:" prefix is stripped: "sqlite:app.db" opens "app.db". Any other URL, such as
  // a bare path, is passed on whole.
  return OpenSqliteDatabase(
      view.starts_with(kSqliteScheme) ? url.substr(kSqliteScheme.size()) : url, pool_size, sync);
}

}  // namespace lumeric::db
