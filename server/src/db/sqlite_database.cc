#include "db/sqlite_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    if (mode == TxMode::kWrite || mode == TxMode::kMigrate) {
      return writes_.Run(body, mode == TxMode::kMigrate);
    }
    auto reader = readers_.Acquire();
    return RunTransaction(*reader, Engine::kSqlite, mode, "BEGIN", body);
  }

 private:
  SqliteConnection& writer_;  // owned by writes_
  SqliteWriteQueue writes_;
  ConnectionPool<SqliteConnection> readers_;
  SqliteCheckpointer checkpointer_;  // last: goes first, while the writer is still open
};

// SQLite gives the WAL and shared-memory files the database file's permissions, so an owner-only
// file made before SQLite first opens it keeps all three private. Files of an earlier version
// lose their group and other permissions.
Status MakeOwnerOnly(const std::string& path) {
  const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made >= 0) {
    ::close(made);
    return Status::Ok();
  }
  if (errno != EEXIST) {
    return Status(StatusCode::kUnavailable, "cannot create " + path + ": " + std::strerror(errno));
  }
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if ((info.st_mode & 077) != 0 && ::chmod(file.c_str(), info.st_mode & 0700) != 0) {
      return Status(StatusCode::kUnavailable,
                    "cannot make " + file + " owner-only: " + std::strerror(errno));
    }
  }
  return Status::Ok();
}

}  // namespace

Result<std::unique_ptr<Database>> OpenSqliteDatabase(const std::string& path, int readers,
                                                     SqliteSync sync) {
  if (Status private_file = MakeOwnerOnly(path); !private_file.ok()) return private_file;
  // The writer first: it switches the file to WAL before any reader opens it. One more reader
  // connection is the checkpointer's.
  std::vector<std::unique_ptr<SqliteConnection>> connections;
  for (int i = 0; i < 2 + std::max(readers, 1); ++i) {
    auto opened = SqliteConnection::Open(
        path, i == 0 ? SqliteConnection::Role::kWriter : SqliteConnection::Role::kReader, sync);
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
