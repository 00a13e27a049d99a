#include "db/sqlite_database.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "db/connection_pool.h"
#include "db/sqlite_checkpointer.h"
#include "db/sqlite_connection.h"
#include "db/sqlite_write_queue.h"

namespace lumeric::db {
namespace {

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(std::unique_ptr<SqliteConnection> writer,
                 std::vector<std::unique_ptr<SqliteConnection>> readers,
                 std::unique_ptr<SqliteConnection> checkpoints)
      : writer_(*writer),
        writes_(std::move(writer)),
        readers_(std::move(readers)),
        checkpointer_(writer_, std::move(checkpoints)) {}

  Engine engine() const override { return Engine::kSqlite; }

  Result<bool, DbError> InTransaction(TxMode mode,
                                      const std::function<bool(Transaction&)>& body) override {
    if (mode == TxMode::kWrite) return writes_.Run(body);
    auto reader = readers_.Acquire();
    return RunTransaction(*reader, Engine::kSqlite, mode, "BEGIN", body);
  }

 private:
  SqliteConnection& writer_;  // owned by writes_
  SqliteWriteQueue writes_;
  ConnectionPool<SqliteConnection> readers_;
  SqliteCheckpointer checkpointer_;  // last: goes first, while the writer is still open
};

}  // namespace

Result<std::unique_ptr<Database>> OpenSqliteDatabase(const std::string& path, int readers) {
  // The writer first: it switches the file to WAL before any reader opens it. One more reader
  // connection is the checkpointer's.
  std::vector<std::unique_ptr<SqliteConnection>> connections;
  for (int i = 0; i < 2 + std::max(readers, 1); ++i) {
    auto opened = SqliteConnection::Open(
        path, i == 0 ? SqliteConnection::Role::kWriter : SqliteConnection::Role::kReader);
    if (!opened.ok()) {
      return Status(StatusCode::kUnavailable,
                    "cannot open SQLite database " + path + ": " + opened.error().message);
    }
    connections.push_back(std::move(opened.value()));
  }
  std::unique_ptr<SqliteConnection> writer = std::move(connections.front());
  connections.erase(connections.begin());
  std::unique_ptr<SqliteConnection> checkpoints = std::move(connections.back());
  connections.pop_back();
  return std::unique_ptr<Database>(std::make_unique<SqliteDatabase>(
      std::move(writer), std::move(connections), std::move(checkpoints)));
}

}  // namespace lumeric::db
