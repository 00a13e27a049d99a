// The storage engines behind one interface: SQLite (embedded default) and PostgreSQL. Knows SQL
// strings and bound values only; nothing of tables, REST or HTTP. Every value travels as a bound
// parameter; every result cell comes back as text (or null), typed later by the catalogue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/status.h"

namespace lumeric::db {

enum class Engine { kSqlite, kPostgres };

// A bound value. PostgreSQL receives every value as text (the SQL casts it); SQLite binds the
// native type, so integer and real comparisons keep their affinity.
using SqlParam = std::variant<std::nullptr_t, std::string, int64_t, double>;

struct SqlRows {
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
  int64_t affected = 0;  // rows changed by INSERT/UPDATE/DELETE
};

// A database error with a PostgreSQL SQLSTATE. SQLite errors are mapped to the same codes
// (unique → 23505, foreign key → 23503, not null → 23502, check → 23514, busy → 55P03).
struct DbError {
  std::string sqlstate;
  std::string message;
  std::string detail{};
  std::string constraint{};  // constraint name when the engine reports it
};

// One statement and its bound values.
struct SqlStatement {
  std::string text;
  std::vector<SqlParam> params;
};

// The placeholder for the n-th (1-based) bound parameter: `$n` (PostgreSQL) or `?n` (SQLite).
std::string Placeholder(Engine engine, int index);

class Transaction {
 public:
  virtual ~Transaction() = default;
  virtual Engine engine() const = 0;
  // Runs one statement. Statements are prepared and cached per connection.
  virtual Result<SqlRows, DbError> Execute(std::string_view sql,
                                           const std::vector<SqlParam>& params) = 0;
  // Runs `statements` in order, on PostgreSQL in one round trip, for statements that need no
  // answer of an earlier one. Stops at the first failure and returns its error (the transaction
  // is then aborted, as after any failed statement); else the rows of each, in order.
  virtual Result<std::vector<SqlRows>, DbError> ExecuteBatch(
      const std::vector<SqlStatement>& statements) = 0;
  // Queues `statements` to run last, just before COMMIT and on PostgreSQL in the COMMIT's round
  // trip, so the rows they lock stay locked only while the engine runs them. For work that
  // nothing later in the transaction reads. When one fails the transaction is rolled back and
  // InTransaction answers that error; when the body returns false they never run.
  virtual void RunBeforeCommit(std::vector<SqlStatement> statements) = 0;
};

enum class TxMode {
  kRead,  // may run beside other reads; sees one snapshot
  // A read whose body runs one statement: it runs on its own, without BEGIN and COMMIT (one
  // statement sees one snapshot anyway). A second statement fails (XX000).
  kSingleRead,
  kWrite,  // serialised with other writes on SQLite
  // A write that may rebuild tables: on SQLite it runs alone with foreign keys off (a table is
  // dropped without its children's ON DELETE actions); the body checks the keys itself before
  // it commits. As kWrite on PostgreSQL.
  kMigrate,
};

class Database {
 public:
  virtual ~Database() = default;
  virtual Engine engine() const = 0;
  // Runs `body` in one transaction: commits when it returns true, rolls back when it returns
  // false. The DbError is for failures of the transaction itself (begin, commit, connection);
  // errors of statements inside reach `body` through Execute and are `body`'s to handle.
  // Both engines follow PostgreSQL's rule: after a failed statement every further one fails
  // with 25P02 (until `ROLLBACK TO SAVEPOINT`) and the transaction is rolled back even if `body`
  // returns true. The value is whether it committed. SQLite may commit writes that waited
  // together in one engine transaction, each in a savepoint of its own: each is still kept or
  // rolled back alone, and is answered once it is committed.
  // Blocking: call it from a worker thread, never from an I/O thread. Do not nest calls.
  virtual Result<bool, DbError> InTransaction(TxMode mode,
                                              const std::function<bool(Transaction&)>& body) = 0;

  // The same for a body that answers a Result: commits when it is a value, rolls back when it
  // is an error, and answers it. A failure of the transaction itself, or a rollback the engine
  // made although the body answered a value (a statement of it failed), is answered as
  // `on_failure(error)`, which makes the body's error type of a DbError.
  template <typename Body, typename OnFailure>
  std::invoke_result_t<Body&, Transaction&> InTransaction(TxMode mode, Body&& body,
                                                          OnFailure&& on_failure) {
    std::optional<std::invoke_result_t<Body&, Transaction&>> answer;
    auto ran = InTransaction(mode, [&](Transaction& tx) {
      answer.emplace(body(tx));
      return answer->ok();
    });
    if (!ran.ok()) return on_failure(ran.error());
    if (!ran.value() && answer->ok()) {
      return on_failure(DbError{.sqlstate = "40000", .message = "the transaction was rolled back"});
    }
    return std::move(*answer);
  }
};

// When SQLite makes a commit durable: kFull at the commit itself (an acknowledged write survives
// a power loss), kNormal at the next checkpoint (faster; the last commits may be lost).
enum class SqliteSync { kFull, kNormal };

// Opens the database named by `url`: `sqlite:<path>` or a path (SQLite, created owner-only if
// missing, WAL, `sync`), or `postgres://…`/`postgresql://…` (a pool of `pool_size` connections).
Result<std::unique_ptr<Database>> OpenDatabase(const std::string& url, int pool_size,
                                               SqliteSync sync = SqliteSync::kFull);

}  // namespace lumeric::db
