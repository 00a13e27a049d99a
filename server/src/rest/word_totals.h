// Word totals kept as sums (a chapter's of its sections, a part's of its chapters, a book's of
// its chapters) and the writing sessions a user's growth adds to: what one request's writes
// touched, noted by the manuscript hooks and written as one batch when the request finishes.
// Internal to rest/.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/clock.h"
#include "db/database.h"
#include "rest/access_policy.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::rest {

class WordTotals {
 public:
  // The sections of `chapter` changed in number or words: its sum, its part's and its book's.
  void SectionsChanged(const std::optional<std::string>& chapter);
  // A section of `chapter` was written: its book counts as worked on.
  void SectionWritten(const std::optional<std::string>& chapter);
  // `part` lost or gained a chapter.
  void PartChanged(const std::optional<std::string>& part);
  // `book` lost or gained a chapter.
  void BookChanged(const std::optional<std::string>& book);
  // The signed-in caller grew a section of `chapter` by `words` (a session's writing).
  void Grew(const std::string& chapter, int64_t words);

  // The statements that store every noted sum and session, in an order every request shares
  // (chapter sums, part sums, sessions, books) so that rows are locked in the same order; none
  // needs another's answer. Forgets what was noted.
  std::vector<SqlStatement> Take(db::Engine engine, const AccessContext& context,
                                 const Clock& clock);

 private:
  struct Growth {
    std::string chapter_id;
    int64_t words = 0;
  };
  void AddWritingSession(db::Engine engine, const AccessContext& context, const Clock& clock,
                         const Growth& growth, std::vector<SqlStatement>& batch) const;

  std::set<std::string> dirty_chapters_;    // chapter sums to recompute
  std::set<std::string> dirty_parts_;       // part sums to recompute
  std::set<std::string> dirty_books_;       // book totals to recompute
  std::set<std::string> written_chapters_;  // chapters whose book a section write bumps
  std::vector<Growth> growth_;              // writing to add to sessions
};

}  // namespace lumeric::rest
