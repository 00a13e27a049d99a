/*
 * Chapters are handed out through one counter, next_unclaimed_, guarded by mutex_. Workers and the
 * caller in Take each claim an index under the lock, set that chapter with the lock released, then
 * store its pages in set_. Take waits on delivered_ only once every chapter is claimed and its own
 * is still not ready. The destructor pushes the counter to the end, so workers stop after their
 * current chapter, and then joins them.
 */
#include "documents/parallel_chapters.h"

#include <utility>

namespace lumeric::documents::pdf {

ParallelChapters::ParallelChapters(std::vector<const Chapter*> chapters,
                                   const std::vector<PangoContext*>& worker_contexts,
                                   std::stop_token stop)
    : chapters_(std::move(chapters)), stop_(stop), set_(chapters_.size()) {
  for (PangoContext* context : worker_contexts) {
    // Threads start only after every other member is ready, since workers_ is declared last.
    workers_.emplace_back([this, context] { Work(context); });
  }
}

ParallelChapters::~ParallelChapters() {
  {
    // Workers stop at their next claim.
    std::lock_guard lock(mutex_);
    next_unclaimed_ = chapters_.size();
  }
  for (std::thread& worker : workers_) worker.join();
}

PageSequence ParallelChapters::Take(size_t index, PangoContext* own_context) {
  std::unique_lock lock(mutex_);
  while (!set_[index]) {
    if (next_unclaimed_ < chapters_.size()) {
      // The lock is released while the chapter is set, so workers can claim and deliver in the
      // meantime.
      const size_t claimed = next_unclaimed_++;
      lock.unlock();
      PageSequence pages = SetChapter(own_context, *chapters_[claimed], stop_);
      lock.lock();
      set_[claimed] = std::move(pages);
    } else {
      delivered_.wait(lock);
    }
  }
  // Resetting the slot frees it, so the pages can be taken only once.
  PageSequence pages = std::move(*set_[index]);
  set_[index].reset();
  return pages;
}

std::optional<size_t> ParallelChapters::Claim() {
  std::lock_guard lock(mutex_);
  if (next_unclaimed_ == chapters_.size()) return std::nullopt;
  return next_unclaimed_++;
}

void ParallelChapters::Deliver(size_t index, PageSequence pages) {
  {
    std::lock_guard lock(mutex_);
    set_[index] = std::move(pages);
  }
  // All waiters are woken after the lock is released; each checks whether its own index was
  // filled.
  delivered_.notify_all();
}

void ParallelChapters::Work(PangoContext* context) {
  while (std::optional<size_t> index = Claim()) {
    Deliver(*index, SetChapter(context, *chapters_[*index], stop_));
  }
}

}  // namespace lumeric::documents::pdf
