// One libpq connection: the session in UTC, each SQL text prepared once and kept (a bounded
// cache), parameters sent as text, errors with the server's SQLSTATE, message, detail and
// constraint. A connection the server has dropped is reopened before the next transaction.
// Used by one thread at a time; pooling is postgres_database's.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/lru_cache.h"

namespace lumeric::db {

class PostgresConnection final : public Connection {
 public:
  struct FinishConnection {
    void operator()(PGconn* connection) const { PQfinish(connection); }
  };
  using Handle = std::unique_ptr<PGconn, FinishConnection>;

  // Connects to `url` (a libpq connection URI or string).
  static Result<std::unique_ptr<PostgresConnection>, DbError> Open(const std::string& url);

  // Use Open(); this takes a connection already set up.
  explicit PostgresConnection(Handle connection) : connection_(std::move(connection)) {}

  Result<SqlRows, DbError> Execute(std::string_view sql,
                                   const std::vector<SqlParam>& params) override;
  std::optional<DbError> Begin(std::string_view begin_sql) override;

 private:
  static constexpr std::size_t kStatementCacheSize = 256;

  // The name of the prepared statement for `sql`, preparing it on first use.
  Result<std::string, DbError> Prepare(std::string_view sql);
  std::optional<DbError> Reconnect();

  Handle connection_;
  LruCache<std::string, std::string> statements_{kStatementCacheSize};  // SQL → statement name
  // Pushed out of the cache; deallocated before the next transaction, since a statement inside
  // an aborted transaction could not do it.
  std::vector<std::string> evicted_;
  uint64_t statements_prepared_ = 0;
};

}  // namespace lumeric::db
