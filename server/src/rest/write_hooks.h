// The service's own work on writes, in the write's transaction (data-model.md, "Service" of each
// table), as the catalogue states it for every table: ids, timestamps from a clock that never
// goes back, owner columns from the caller, service columns kept or replaced, text trimmed and
// lower-cased, values checked against their lists; then what a table's registered hooks add
// (table_hooks.h), and the word totals and writing sessions those noted, written last.
// Decides nothing about who may write (access_policy.h) and renders no reads for answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/api_error.h"
#include "common/clock.h"
#include "db/database.h"
#include "rest/access_policy.h"
#include "rest/table_hooks.h"
#include "rest/word_totals.h"
#include "schema/catalogue.h"
#include "store/row.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::rest {

class WriteHooks {
 public:
  // When a write's statements run: at once, or queued to go with the COMMIT (see Finish).
  enum class RunAt { kNow, kCommit };

  WriteHooks(db::Transaction& transaction, const AccessContext& context, const Clock& clock,
             const TableHooksRegistry& registry = TableHooksRegistry::Default())
      : transaction_(transaction),
        clock_(clock),
        registry_(registry),
        hook_context_{transaction, context, clock, totals_} {}

  // Whether the service owns `column` of `table`: a client's value for it is never a change of
  // theirs (it is ignored or replaced).
  static bool IsServiceColumn(const schema::Table& table, std::string_view column);

  // Completes a row a client asks to insert: the columns it lacks take their defaults; id,
  // timestamps, owner and service columns are set; values are normalised and checked.
  ApiStatus BeforeInsert(const schema::Table& table, Row& row);
  // Turns `after` (the stored row with the client's changes) into the row to store: service
  // columns kept or recomputed, `updated_at` stamped, values normalised and checked.
  ApiStatus BeforeUpdate(const schema::Table& table, const Row& before, Row& after);
  // Work that must precede a delete (what the foreign keys' own actions would lose).
  ApiStatus BeforeDelete(const schema::Table& table, const Row& before);

  // Notes what a write changed, for the sums and sessions it affects.
  void AfterInsert(const schema::Table& table, const Row& row);
  void AfterUpdate(const schema::Table& table, const Row& before, const Row& after);
  void AfterDelete(const schema::Table& table, const Row& before);

  // Stores every sum the request's writes touched and records writing sessions: now when the
  // request reads rows after its writes, else with the COMMIT, which keeps the rows every save of
  // a book shares (its book, its session) locked for the shortest time.
  ApiStatus Finish(RunAt when);

  // Runs `statements` (one round trip on PostgreSQL), or queues them to go with the COMMIT.
  ApiStatus RunOrQueue(std::vector<SqlStatement> statements, RunAt when);

  // A database error of this table's write, worded for the client by its hooks.
  static ApiError Explain(const schema::Table& table, ApiError error);

 private:
  // `updated_at` (and on insert `created_at`) from the clock.
  void Stamp(const schema::Table& table, Row& row, bool insert);

  db::Transaction& transaction_;
  const Clock& clock_;
  const TableHooksRegistry& registry_;
  WordTotals totals_;
  HookContext hook_context_;
};

}  // namespace lumeric::rest
