// SQLite's writes, which take turns on the one writer connection. The write whose turn comes
// runs every write waiting by then, and those that queue while it runs, in one transaction, each
// in its own savepoint: a busy server pays one BEGIN and one COMMIT (the WAL append) for a group
// of writes instead of one each, and the connection changes hands once per group. Each write
// still commits or fails on its own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "db/sqlite_connection.h"

namespace lumeric::db {

class SqliteWriteQueue {
 public:
  explicit SqliteWriteQueue(std::unique_ptr<SqliteConnection> writer);

  // Runs `body` as a write transaction and answers as Database::InTransaction does; rethrows
  // what `body` throws. With `foreign_keys_off` it runs in a transaction of its own with the
  // connection's foreign keys off (TxMode::kMigrate).
  Result<bool, DbError> Run(const std::function<bool(Transaction&)>& body,
                            bool foreign_keys_off = false);

 private:
  // One waiting write and, once its group has run, how it ended.
  struct Write {
    Write(const std::function<bool(Transaction&)>& run, bool keys_off)
        : body(&run), foreign_keys_off(keys_off) {}

    const std::function<bool(Transaction&)>* body;
    bool foreign_keys_off;
    std::optional<Result<bool, DbError>> outcome;
    std::exception_ptr thrown;
    bool done = false;
    // Its thread is woken alone: when its group has run, or when its turn to lead comes.
    std::condition_variable wake;
  };

  // Bounds how long the first write of a group waits for the others behind it.
  static constexpr std::size_t kMaxGroup = 16;

  // Moves waiting writes into `group`, up to its bound; a write with foreign keys off only ever
  // forms a group alone. Called with `mutex_` held.
  void TakeWaiting(std::vector<Write*>& group);
  // Runs `group`, and the writes that join it while it runs, in as few transactions as errors
  // allow (one, unless the engine ends one), and stores each write's outcome.
  void RunGroup(std::vector<Write*>& group);
  void RunTransactions(std::vector<Write*>& group);

  std::unique_ptr<SqliteConnection> writer_;
  std::mutex mutex_;
  std::vector<Write*> waiting_;
  bool running_ = false;
};

}  // namespace lumeric::db
