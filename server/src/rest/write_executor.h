// Runs a write in the request's transaction: insert (one object, or an array with `columns`),
// upsert (merge or ignore duplicates on `on_conflict` or the primary key), update and delete of
// the visible rows the filters match. Every row passes its table's access rule and the service's
// hooks; the answer's rows (when asked) come back in input order. Knows nothing of HTTP; the
// engine decides statuses and headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/api_error.h"
#include "common/clock.h"
#include "common/status.h"
#include "db/database.h"
#include "rest/access_policy.h"
#include "rest/json_writer.h"
#include "rest/query_request.h"
#include "rest/resolved_query.h"
#include "rest/sql_builder.h"
#include "store/row.h"
#include "store/timestamps.h"

namespace lumeric::rest {

enum class WriteKind { kInsert, kUpdate, kDelete };

// A write's body read into canonical rows, before any transaction begins.
struct WriteBody {
  std::vector<Row> rows;  // an insert's objects in order; an update's one patch; none to delete
  std::vector<std::string> conflict_target;  // an upsert's key columns
};

// Reads `text` for a write of `kind` on `table` (`columns`, `on_conflict` and the preferences
// shape it). Errors: PGRST102 a body that is not the JSON the write needs; PGRST204 a body key
// or `columns` entry that names no column; 42703/42P10 an `on_conflict` that names no column or
// no unique key; 22P02 and friends for values that do not fit their columns.
Result<WriteBody, ApiError> ReadWriteBody(WriteKind kind, const schema::Table& table,
                                          const QueryRequest& query, const Preferences& prefer,
                                          std::string_view text);

struct WriteRequest {
  WriteKind kind = WriteKind::kInsert;
  // The table, the filters of updates and deletes, and the select of the answer's rows.
  const ResolvedNode& node;
  const Preferences& prefer;
  const WriteBody& body;
  // An update's or delete's SELECT of the rows it targets (TargetsOf), rendered before the
  // transaction: on SQLite writes take turns, and each turn should hold only database work.
  const std::optional<RenderedSelect>& targets;
};

// The SELECT of the rows a write of `kind` on `node` targets; none for inserts.
std::optional<RenderedSelect> TargetsOf(const SqlBuilder& builder, WriteKind kind,
                                        const ResolvedNode& node);

struct WriteOutcome {
  int64_t affected = 0;
  std::vector<JsonObject> rows;  // with return=representation: the written rows, input order
};

class WriteExecutor {
 public:
  WriteExecutor(db::Transaction& transaction, const SqlBuilder& builder,
                const AccessPolicies& policies, const AccessContext& context, const Clock& clock,
                bool strip_nulls)
      : transaction_(transaction),
        builder_(builder),
        policies_(policies),
        context_(context),
        clock_(clock),
        strip_nulls_(strip_nulls) {}

  // Errors: 42501 refusals of the table's rule; 22P02 and friends for values the hooks find do
  // not fit; the database's constraint errors (23505, 23503, 23502, 23514).
  Result<WriteOutcome, ApiError> Run(const WriteRequest& request) const;

 private:
  db::Transaction& transaction_;
  const SqlBuilder& builder_;
  const AccessPolicies& policies_;
  const AccessContext& context_;
  const Clock& clock_;
  bool strip_nulls_;
};

}  // namespace lumeric::rest
