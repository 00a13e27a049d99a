#include "db/connection.h"

#include <cctype>
#include <cstddef>
#include <optional>

namespace lumeric::db {
namespace {

bool IsRollbackToSavepoint(std::string_view sql) {
  constexpr std::string_view kPrefix = "ROLLBACK TO";
  while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front())))
    sql.remove_prefix(1);
  if (sql.size() < kPrefix.size()) return false;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(sql[i])) != kPrefix[i]) return false;
  }
  return true;
}

DbError Aborted() {
  return DbError{
      .sqlstate = "25P02",
      .message = "current transaction is aborted, commands ignored until end of transaction block"};
}

// SQLite keeps a transaction usable after a failed statement; PostgreSQL does not. Holding both
// to PostgreSQL's rule keeps code that only ever ran on SQLite from breaking on PostgreSQL.
class ConnectionTransaction final : public Transaction {
 public:
  // `statement_limit` bounds how many statements may run (a single-statement read's one).
  ConnectionTransaction(Connection& connection, Engine engine,
                        std::optional<std::size_t> statement_limit = std::nullopt)
      : connection_(connection), engine_(engine), statements_left_(statement_limit) {}

  Engine engine() const override { return engine_; }

  Result<SqlRows, DbError> Execute(std::string_view sql,
                                   const std::vector<SqlParam>& params) override {
    const bool recovers = IsRollbackToSavepoint(sql);
    if (aborted_ && !recovers) {
      return Aborted();
    }
    if (!Spend(1)) return BeyondLimit();
    auto result = connection_.Execute(sql, params);
    // Success here means the transaction was healthy or a savepoint rollback just repaired it.
    aborted_ = !result.ok();
    return result;
  }

  Result<std::vector<SqlRows>, DbError> ExecuteBatch(
      const std::vector<SqlStatement>& statements) override {
    if (aborted_) {
      return Aborted();
    }
    if (!Spend(statements.size())) return BeyondLimit();
    auto results = connection_.ExecuteBatch(statements);
    aborted_ = !results.ok();
    return results;
  }

  void RunBeforeCommit(std::vector<SqlStatement> statements) override {
    for (auto& statement : statements) before_commit_.push_back(std::move(statement));
  }

  bool aborted() const { return aborted_; }

  // The queued statements and `end` (the COMMIT or a savepoint's RELEASE), in one batch.
  std::vector<SqlStatement> EndBatch(std::string end) && {
    std::vector<SqlStatement> batch = std::move(before_commit_);
    batch.push_back({std::move(end), {}});
    return batch;
  }

 private:
  // Counts `count` statements against the limit; false when they would pass it.
  bool Spend(std::size_t count) {
    if (!statements_left_) return true;
    if (*statements_left_ < count) return false;
    *statements_left_ -= count;
    return true;
  }

  static DbError BeyondLimit() {
    return DbError{.sqlstate = "XX000",
                   .message = "a single-statement read ran more than one statement"};
  }

  Connection& connection_;
  Engine engine_;
  std::optional<std::size_t> statements_left_;
  bool aborted_ = false;
  std::vector<SqlStatement> before_commit_;
};

}  // namespace

Result<std::vector<SqlRows>, DbError> Connection::ExecuteBatch(
    const std::vector<SqlStatement>& statements) {
  std::vector<SqlRows> results;
  results.reserve(statements.size());
  for (const SqlStatement& statement : statements) {
    auto rows = Execute(statement.text, statement.params);
    if (!rows.ok()) return rows.error();
    results.push_back(std::move(rows).value());
  }
  return results;
}

Result<bool, DbError> RunTransaction(Connection& connection, Engine engine, TxMode mode,
                                     std::string_view begin_sql,
                                     const std::function<bool(Transaction&)>& body) {
  const bool single = mode == TxMode::kSingleRead;
  if (auto error = connection.Begin(single ? std::string_view() : begin_sql)) {
    return *std::move(error);
  }
  ConnectionTransaction transaction(connection, engine,
                                    single ? std::optional<std::size_t>(1) : std::nullopt);
  bool commit = false;
  try {
    commit = body(transaction) && !transaction.aborted();
  } catch (...) {
    // The connection goes back to its pool; it must not carry the open transaction with it.
    if (!single) (void)connection.Execute("ROLLBACK", {});
    throw;
  }
  if (single) return commit;
  if (mode == TxMode::kRead) {
    connection.EndReadOnly(commit ? "COMMIT" : "ROLLBACK");
    return commit;
  }
  if (!commit) {
    // A failed rollback leaves nothing committed either (the engine has ended the transaction
    // or the connection is gone), so the answer stays "not committed".
    (void)connection.Execute("ROLLBACK", {});
    return false;
  }
  auto committed = connection.ExecuteBatch(std::move(transaction).EndBatch("COMMIT"));
  if (committed.ok()) return true;
  // SQLite keeps the transaction open when COMMIT fails (a deferred constraint), and PostgreSQL
  // skips the COMMIT after a queued statement failed; either way, end it.
  (void)connection.Execute("ROLLBACK", {});
  return committed.error();
}

Result<bool, DbError> RunInSavepoint(Connection& connection, Engine engine,
                                     const std::function<bool(Transaction&)>& body) {
  if (auto begun = connection.Execute("SAVEPOINT lumeric_write", {}); !begun.ok()) {
    return begun.error();
  }
  ConnectionTransaction transaction(connection, engine);
  // After an error that ended the whole transaction these fail too; the caller sees that.
  const auto undo = [&] {
    (void)connection.Execute("ROLLBACK TO lumeric_write", {});
    (void)connection.Execute("RELEASE lumeric_write", {});
  };
  bool keep = false;
  try {
    keep = body(transaction) && !transaction.aborted();
  } catch (...) {
    undo();
    throw;
  }
  if (!keep) {
    undo();
    return false;
  }
  auto released = connection.ExecuteBatch(std::move(transaction).EndBatch("RELEASE lumeric_write"));
  if (released.ok()) return true;
  undo();
  return released.error();
}

}  // namespace lumeric::db
