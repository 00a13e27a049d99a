// The service's own work on writes, in the write's transaction (data-model.md, "Service" of each
// table): ids, timestamps from a clock that never goes back, owner columns from the caller,
// service columns kept or replaced, normalisations, word totals kept as sums of sections,
// writing sessions, challenge baselines and the refusal of empty daily baselines (OD-23).
// Decides nothing about who may write (access_policy.h) and renders no reads for answers.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "rest/access_policy.h"
#include "rest/api_status.h"
#include "rest/row.h"
#include "rest/sql_writer.h"
#include "rest/timestamps.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

// A random version-4 uuid (libsodium's generator).
std::string NewUuid();

class WriteHooks {
 public:
  // When a write's statements run: at once, or queued to go with the COMMIT (see Finish).
  enum class RunAt { kNow, kCommit };

  WriteHooks(db::Transaction& transaction, const AccessContext& context, ServiceClock& clock)
      : transaction_(transaction), context_(context), clock_(clock) {}

  // Whether the service owns `column` of `table`: a client's value for it is never a change of
  // theirs (it is ignored or replaced).
  static bool IsServiceColumn(const schema::Table& table, std::string_view column);

  // Completes a row a client asks to insert: the columns it lacks take their defaults; id,
  // timestamps, owner and service columns are set; values are normalised.
  ApiStatus BeforeInsert(const schema::Table& table, Row& row);
  // Turns `after` (the stored row with the client's changes) into the row to store: service
  // columns kept or recomputed, `updated_at` stamped, values normalised.
  ApiStatus BeforeUpdate(const schema::Table& table, const Row& before, Row& after);
  // Work that must precede a delete (what the foreign keys' own actions would lose).
  ApiStatus BeforeDelete(const schema::Table& table, const Row& before);

  // Notes what a write changed, for the sums and sessions it affects.
  ApiStatus AfterInsert(const schema::Table& table, const Row& row);
  ApiStatus AfterUpdate(const schema::Table& table, const Row& before, const Row& after);
  ApiStatus AfterDelete(const schema::Table& table, const Row& before);

  // Recomputes every sum the request's writes touched (chapters, then parts, then books) and
  // records writing sessions: now when the request reads rows after its writes, else with the
  // COMMIT, which keeps the rows every save of a book shares (its book, its session) locked for
  // the shortest time.
  ApiStatus Finish(RunAt when);

  // Runs `statements` (one round trip on PostgreSQL), or queues them to go with the COMMIT.
  ApiStatus RunOrQueue(std::vector<SqlStatement> statements, RunAt when);

  // A database error of this table's write, worded for the client (a taken handle).
  static ApiError Explain(const schema::Table& table, ApiError error);

 private:
  // `updated_at` (and on insert `created_at`) from the clock.
  void Stamp(const schema::Table& table, Row& row, bool insert);
  // A user's growth of a section, recorded in Finish.
  struct Growth {
    std::string chapter_id;
    int64_t words = 0;
  };
  // Adds the statements that record `growth` to `batch`.
  void AddWritingSession(const Growth& growth, std::vector<SqlStatement>& batch);

  db::Transaction& transaction_;
  const AccessContext& context_;
  ServiceClock& clock_;
  std::set<std::string> dirty_chapters_;    // chapter sums to recompute
  std::set<std::string> dirty_parts_;       // part sums to recompute
  std::set<std::string> dirty_books_;       // book totals to recompute
  std::set<std::string> written_chapters_;  // chapters whose book a section write bumps
  std::vector<Growth> growth_;              // writing to add to sessions
};

}  // namespace lumeric::rest
