#include "db/sqlite_checkpointer.h"

#include <cstdlib>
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
  {
    std::lock_guard lock(mutex_);
    // A WAL that shrank, or is shorter than what was checkpointed, has started afresh.
    if (wal_pages < last_wal_pages_ || wal_pages < checkpointed_pages_) checkpointed_pages_ = 0;
    last_wal_pages_ = wal_pages;
    const int unchecked = wal_pages - checkpointed_pages_;
    if (unchecked < kCheckpointPages || wanted_) return false;
    wanted_ = true;
  }
  wanted_changed_.notify_one();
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
    // Its row: busy, pages in the WAL, pages checkpointed.
    auto ran = connection_->Execute("PRAGMA wal_checkpoint(PASSIVE)", {});
    lock.lock();
    if (ran.ok() && !ran->rows.empty() && ran->rows.front().size() == 3 && ran->rows.front()[2]) {
      checkpointed_pages_ = std::atoi(ran->rows.front()[2]->c_str());
    }
  }
}

}  // namespace lumeric::db
