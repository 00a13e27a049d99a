#include "db/sqlite_write_queue.h"

#include <algorithm>
#include <utility>

namespace lumeric::db {

SqliteWriteQueue::SqliteWriteQueue(std::unique_ptr<SqliteConnection> writer)
    : writer_(std::move(writer)) {}

Result<bool, DbError> SqliteWriteQueue::Run(const std::function<bool(Transaction&)>& body,
                                            bool foreign_keys_off) {
  Write write(body, foreign_keys_off);
  std::unique_lock lock(mutex_);
  waiting_.push_back(&write);
  // Whoever finds the connection free runs a group, its own write among the first; the others
  // wait for a group to take theirs, or for their turn to lead the next one.
  while (!write.done) {
    if (running_) {
      write.wake.wait(lock);
      continue;
    }
    running_ = true;
    std::vector<Write*> group;
    TakeWaiting(group);
    lock.unlock();
    RunGroup(group);
    lock.lock();
    running_ = false;
    // Under the lock, so no woken write can return (and take its condition with it) before
    // the last notification is out.
    for (Write* member : group) {
      member->done = true;
      member->wake.notify_one();
    }
    if (!waiting_.empty()) waiting_.front()->wake.notify_one();
  }
  if (write.thrown) std::rethrow_exception(write.thrown);
  return std::move(*write.outcome);
}

void SqliteWriteQueue::TakeWaiting(std::vector<Write*>& group) {
  if (!group.empty() && group.front()->foreign_keys_off) return;
  std::size_t taken = 0;
  while (taken < waiting_.size() && group.size() < kMaxGroup) {
    Write* write = waiting_[taken];
    if (write->foreign_keys_off && !group.empty()) break;
    group.push_back(write);
    ++taken;
    if (write->foreign_keys_off) break;
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(taken));
}

void SqliteWriteQueue::RunGroup(std::vector<Write*>& group) {
  // The pragma is a no-op inside a transaction, so it frames one.
  const bool keys_off = group.front()->foreign_keys_off;
  if (keys_off) {
    if (auto off = writer_->Execute("PRAGMA foreign_keys = OFF", {}); !off.ok()) {
      group.front()->outcome = off.error();
      return;
    }
  }
  RunTransactions(group);
  if (keys_off) (void)writer_->Execute("PRAGMA foreign_keys = ON", {});
}

void SqliteWriteQueue::RunTransactions(std::vector<Write*>& group) {
  std::size_t next = 0;
  while (next < group.size()) {
    // IMMEDIATE takes the file's write lock up front, so a transaction never fails halfway
    // because another process began writing first.
    if (auto error = writer_->Begin("BEGIN IMMEDIATE")) {
      for (; next < group.size(); ++next) group[next]->outcome = *error;
      return;
    }
    std::vector<Write*> kept;  // released savepoints, committed only with the group
    bool ended = false;
    while (next < group.size() && !ended) {
      Write& write = *group[next++];
      try {
        write.outcome = RunInSavepoint(*writer_, Engine::kSqlite, *write.body);
      } catch (...) {
        write.thrown = std::current_exception();
      }
      ended = !writer_->TransactionOpen();
      if (ended) {
        // The engine ended the whole transaction on this write's error (a full disk, an I/O
        // error): the writes kept before it are gone with it, and the rest start afresh.
        const DbError lost =
            write.outcome && !write.outcome->ok()
                ? write.outcome->error()
                : DbError{.sqlstate = "40000",
                          .message =
                              "the write was rolled back: an error in a write committed "
                              "with it ended the transaction"};
        for (Write* earlier : kept) earlier->outcome = lost;
      } else if (write.outcome && write.outcome->ok() && write.outcome->value()) {
        kept.push_back(&write);
      }
      if (next == group.size()) {
        // Writes that queued meanwhile join before the COMMIT rather than wait for the next one.
        std::lock_guard lock(mutex_);
        TakeWaiting(group);
      }
    }
    if (ended) continue;
    auto committed = writer_->Execute("COMMIT", {});
    if (committed.ok()) continue;
    (void)writer_->Execute("ROLLBACK", {});
    for (Write* write : kept) write->outcome = committed.error();
  }
}

}  // namespace lumeric::db
