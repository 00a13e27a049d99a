// One open connection of either engine, as the pools lend it: runs statements and starts
// transactions. Used by one thread at a time; internal to db/ (others see Database/Transaction).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace lumeric::db {

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Result<SqlRows, DbError> Execute(std::string_view sql,
                                           const std::vector<SqlParam>& params) = 0;
  // One statement after another; PostgreSQL sends them together.
  virtual Result<std::vector<SqlRows>, DbError> ExecuteBatch(
      const std::vector<SqlStatement>& statements);
  // Starts a transaction with `begin_sql`. PostgreSQL first replaces a connection the server has
  // dropped, and sends the BEGIN together with the transaction's first statement. An empty
  // `begin_sql` readies the connection without starting one (a statement run on its own).
  virtual std::optional<DbError> Begin(std::string_view begin_sql) = 0;
  // Ends a read-only transaction with `sql` (COMMIT or ROLLBACK). Its answer changes nothing,
  // so PostgreSQL does not wait for it: the connection's next transaction collects it.
  virtual void EndReadOnly(std::string_view sql) { (void)Execute(sql, {}); }
};

// Runs `body` in a transaction on `connection` started with `begin_sql`, with PostgreSQL's rule
// on both engines: after a failed statement every further one fails with 25P02 until a
// `ROLLBACK TO SAVEPOINT`, and the transaction is rolled back. Returns whether it committed.
Result<bool, DbError> RunTransaction(Connection& connection, Engine engine, TxMode mode,
                                     std::string_view begin_sql,
                                     const std::function<bool(Transaction&)>& body);

// Runs `body` inside the transaction open on `connection` as a savepoint, by the same rule:
// released when `body` returns true and nothing failed (its statements queued for the commit run
// first), else rolled back to, so the transaction can go on with other work. Returns whether it
// was kept; whether the transaction outlived an error is for the caller to check.
Result<bool, DbError> RunInSavepoint(Connection& connection, Engine engine,
                                     const std::function<bool(Transaction&)>& body);

}  // namespace lumeric::db
