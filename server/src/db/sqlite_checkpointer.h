// Copies the WAL back into the database file on a thread of its own. SQLite's automatic
// checkpoint runs inside the commit that crosses its threshold, with the file's write lock held
// (and the database file synced), so every write queued behind that commit waited for it. The
// writer checkpoints itself only if this thread falls far behind, so the WAL stays bounded.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "db/sqlite_connection.h"

namespace lumeric::db {

class SqliteCheckpointer {
 public:
  // Takes over `writer`'s checkpoints (it must outlive this) and runs them on `connection`.
  SqliteCheckpointer(SqliteConnection& writer, std::unique_ptr<SqliteConnection> connection);
  ~SqliteCheckpointer();

  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

 private:
  // SQLite's own threshold for an automatic checkpoint; here counted from where the last
  // checkpoint stopped. Under a steady stream of writes the WAL never empties (frames keep
  // arriving while a checkpoint copies), and checkpointing whenever it held this many pages
  // copied a few frames, with two fsyncs, after nearly every commit.
  static constexpr int kCheckpointPages = 1000;
  // Beyond this the writer checkpoints in its commit, as SQLite would (about 64 MB of WAL): the
  // frames copied by then are few, and the WAL starts afresh with the next write.
  static constexpr int kWriterCheckpointPages = 16 * kCheckpointPages;

  bool AfterCommit(int wal_pages);
  void Loop();

  SqliteConnection& writer_;
  std::unique_ptr<SqliteConnection> connection_;
  std::mutex mutex_;
  std::condition_variable wanted_changed_;
  bool wanted_ = false;
  bool stopping_ = false;
  int checkpointed_pages_ = 0;  // of the WAL as the last checkpoint found it
  int last_wal_pages_ = 0;      // at the last commit
  std::thread thread_;          // last: starts once the members above exist
};

}  // namespace lumeric::db
