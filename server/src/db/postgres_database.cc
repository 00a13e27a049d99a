/*
 * Builds the PostgreSQL Database by opening a fixed number of connections up front and handing
 * them to a pool. Each transaction borrows one pooled connection and runs its body through
 * RunTransaction, with a BEGIN chosen from the transaction mode.
 */
#include "db/postgres_database.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "db/connection_pool.h"
#include "db/postgres_connection.h"

namespace lumeric::db {
namespace {

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(std::vector<std::unique_ptr<PostgresConnection>> connections)
      : pool_(std::move(connections)) {}

  Engine engine() const override { return Engine::kPostgres; }

  Result<bool, DbError> InTransaction(TxMode mode,
                                      const std::function<bool(Transaction&)>& body) override {
    auto connection = pool_.Acquire();
    // kWrite and kMigrate both get a plain BEGIN; every other mode gets a read-only
    // repeatable-read BEGIN.
    return RunTransaction(*connection, Engine::kPostgres, mode,
                          mode == TxMode::kWrite || mode == TxMode::kMigrate
                              ? "BEGIN"
                              : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
                          body);
  }

 private:
  ConnectionPool<PostgresConnection> pool_;
};

}  // namespace

Result<std::unique_ptr<Database>> OpenPostgresDatabase(const std::string& url, int pool_size) {
  std::vector<std::unique_ptr<PostgresConnection>> connections;
  // A pool_size of zero or less still opens one connection.
  for (int i = 0; i < std::max(pool_size, 1); ++i) {
    auto opened = PostgresConnection::Open(url);
    if (!opened.ok()) {
      // The message carries only the connection's error text, never the URL; connections opened
      // earlier in the loop are released on return.
      return Status(StatusCode::kUnavailable,
                    "cannot connect to PostgreSQL: " + opened.error().message);
    }
    connections.push_back(std::move(opened.value()));
  }
  return std::unique_ptr<Database>(std::make_unique<PostgresDatabase>(std::move(connections)));
}

}  // namespace lumeric::db
