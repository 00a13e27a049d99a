// Sets a book's chapters into pages on worker threads, each with a Pango context of its own, while
// the calling thread takes them in book order; rather than wait idle, the caller sets the next
// chapter nobody has taken yet itself. Owns the threads and the hand-over, not the page design
// (pdf_page_layout.h) nor the drawing.
#pragma once

#include <pango/pango.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "documents/document.h"
#include "documents/pdf_page_layout.h"

namespace lumeric::documents::pdf {

class ParallelChapters {
 public:
  // Starts a thread per context in `worker_contexts`; each is used by its thread alone until this
  // object is destroyed, and must outlive the pages set with it. `chapters` must outlive this.
  // Once `stop` is asked, chapters are set no further (SetChapter).
  ParallelChapters(std::vector<const Chapter*> chapters,
                   const std::vector<PangoContext*>& worker_contexts, std::stop_token stop);
  ~ParallelChapters();  // waits for the workers to finish
  ParallelChapters(const ParallelChapters&) = delete;
  ParallelChapters& operator=(const ParallelChapters&) = delete;

  // The pages of chapter `index`, each taken once; sets chapters with `own_context` (the
  // caller's) while it is not ready.
  PageSequence Take(size_t index, PangoContext* own_context);

 private:
  std::optional<size_t> Claim();
  void Deliver(size_t index, PageSequence pages);
  void Work(PangoContext* context);

  std::vector<const Chapter*> chapters_;
  std::stop_token stop_;
  std::mutex mutex_;
  std::condition_variable delivered_;
  size_t next_unclaimed_ = 0;
  std::vector<std::optional<PageSequence>> set_;
  std::vector<std::thread> workers_;
};

}  // namespace lumeric::documents::pdf
