// One SQLite connection: the file opened with what every connection needs (foreign keys, a busy
// timeout, case-sensitive LIKE, our SQL functions; WAL on the writer, query_only on readers) and
// its cache of prepared statements. Used by one thread at a time; pooling is sqlite_database's.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "common/lru_cache.h"
#include "db/connection.h"

namespace lumeric::db {

class SqliteConnection final : public Connection {
 public:
  enum class Role { kWriter, kReader };

  // Opens (creating when missing) the database file at `path`; `sync` applies to the writer.
  static Result<std::unique_ptr<SqliteConnection>, DbError> Open(
      const std::string& path, Role role, SqliteSync sync = SqliteSync::kFull);

  Result<SqlRows, DbError> Execute(std::string_view sql,
                                   const std::vector<SqlParam>& params) override;
  std::optional<DbError> Begin(std::string_view begin_sql) override;
  // Whether a transaction is open: SQLite ends one by itself on some errors (a full disk, I/O).
  bool TransactionOpen() const { return sqlite3_get_autocommit(db_.get()) == 0; }
  // Replaces SQLite's automatic checkpoints: after each commit `hook` gets the WAL's size in
  // pages and answers whether this connection should checkpoint (PASSIVE) before going on.
  void OnCommit(std::function<bool(int wal_pages)> hook);

  struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  // Use Open(); this takes a handle already set up.
  explicit SqliteConnection(std::unique_ptr<sqlite3, CloseDatabase> db) : db_(std::move(db)) {}

 private:
  // Enough for every statement shape the REST engine renders for a working set of tables; the
  // bound keeps one-off shapes (long `in` lists) from piling up.
  static constexpr std::size_t kStatementCacheSize = 256;

  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

  // The cached statement for `sql`, prepared on first use; null for SQL with no statement in it.
  Result<sqlite3_stmt*, DbError> Prepare(std::string_view sql);

  static int WalHook(void* self, sqlite3* db, const char* name, int wal_pages);

  std::unique_ptr<sqlite3, CloseDatabase> db_;  // declared first: outlives its statements
  std::function<bool(int)> on_commit_;
  LruCache<StatementHandle> statements_{kStatementCacheSize};
};

}  // namespace lumeric::db
