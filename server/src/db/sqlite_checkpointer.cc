#include "db/sqlite_checkpointer.h"

#include <utility>

namespace lumeric::db {

SqliteCheckpointer::SqliteCheckpointer(SqliteConnection& writer,
                                       std::unique_ptr<SqliteConnection> connection)
    : writer_(writer), connection_(std::move(connection)), thread_([this] { Loop(); }) {
  writer_.OnCommit([this](int wal_pages) { return AfterCommit(wal_pages); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
  // Back to SQLite's automatic checkpoints for whatever the writer commits from now on.
  writer_.OnCommit([](int wal_pages) { return wal_pages >= kCheckpointPages; });
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wanted_changed_.notify_one();
  thread_.join();
}

bool SqliteCheckpointer::AfterCommit(int wal_pages) {
  if (wal_pages >= kWriterCheckpointPages) return true;
  if (wal_pages >= kCheckpointPages) {
    {
      std::lock_guard lock(mutex_);
      wanted_ = true;
    }
    wanted_changed_.notify_one();
  }
  return false;
}

void SqliteCheckpointer::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wanted_changed_.wait(lock, [this] { return wanted_ || stopping_; });
    if (stopping_) return;
    wanted_ = false;
    lock.unlock();
    // PASSIVE waits for no one: frames a reader still needs are copied by a later checkpoint.
    (void)connection_->Execute("PRAGMA wal_checkpoint(PASSIVE)", {});
    lock.lock();
  }
}

}  // namespace lumeric::db
