// One libpq connection: the session in UTC, each SQL text prepared once and kept (a bounded
// cache), parameters sent as text, errors with the server's SQLSTATE, message, detail and
// constraint. Statements go out in libpq's pipeline mode, so a BEGIN rides with the first
// statement and a batch costs one round trip. A connection the server has dropped is reopened
// before the next transaction. Used by one thread at a time; pooling is postgres_database's.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/lru_cache.h"
#include "db/connection.h"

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
  Result<std::vector<SqlRows>, DbError> ExecuteBatch(
      const std::vector<SqlStatement>& statements) override;
  std::optional<DbError> Begin(std::string_view begin_sql) override;
  void EndReadOnly(std::string_view sql) override;

 private:
  static constexpr std::size_t kStatementCacheSize = 256;

  struct Call {
    std::string_view sql;
    const std::vector<SqlParam>* params;
  };
  // Sends the pending BEGIN (if any) and `calls` as one pipeline, preparing the texts not yet
  // prepared on the way. A transaction's first send that finds the connection dropped by the
  // server is retried once on a new connection: whatever it ran died with the old one.
  Result<std::vector<SqlRows>, DbError> Send(const std::vector<Call>& calls);
  // A transaction that ran nothing has nothing to end: a COMMIT or ROLLBACK while its BEGIN is
  // still unsent just drops the BEGIN (and says so).
  bool EndsUnsentTransaction(std::string_view sql);
  Result<std::vector<SqlRows>, DbError> Pipeline(const std::vector<Call>& calls);
  std::optional<DbError> Reconnect();
  // Reads the answer of an end EndReadOnly sent, before the connection is used again.
  void CollectEnd();

  Handle connection_;
  LruCache<std::string> statements_{kStatementCacheSize};  // SQL → statement name
  // Pushed out of the cache; deallocated before the next transaction, since a statement inside
  // an aborted transaction could not do it.
  std::vector<std::string> evicted_;
  uint64_t statements_prepared_ = 0;
  // The BEGIN of a transaction whose first statement has not been sent yet.
  std::string pending_begin_;
  bool first_send_ = false;  // since Begin: what goes out next is the first use, safe to retry
  // An end sent by EndReadOnly whose answer has not been read (the connection is still in
  // pipeline mode).
  bool end_in_flight_ = false;
};

}  // namespace lumeric::db
