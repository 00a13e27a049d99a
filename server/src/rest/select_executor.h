// Runs a resolved read in the request's transaction and assembles the answer objects: the top
// query, then one batched query per embed level (children of every parent row at once, each
// with its own rule, filters, order and per-parent paging), and the exact count when asked.
// No silent row cap. Knows nothing of HTTP or of how the answer is serialised.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/api_error.h"
#include "common/status.h"
#include "db/database.h"
#include "rest/json_writer.h"
#include "rest/resolved_query.h"
#include "rest/sql_builder.h"

namespace lumeric::rest {

struct SelectResult {
  std::vector<JsonObject> rows;
  std::optional<int64_t> total;   // with `count`: every visible row passing the filters
  std::vector<std::string> keys;  // with TopOptions::with_primary_key: each row's primary key
};

class SelectExecutor {
 public:
  SelectExecutor(db::Transaction& transaction, const SqlBuilder& builder, bool strip_nulls)
      : transaction_(transaction), builder_(builder), strip_nulls_(strip_nulls) {}

  // The rows of `node` cut as `options` says; with `count`, also the total.
  Result<SelectResult, ApiError> Run(const ResolvedNode& node, const TopOptions& options,
                                     bool count, const RowSource& source = std::nullopt) const;

 private:
  db::Transaction& transaction_;
  const SqlBuilder& builder_;
  bool strip_nulls_;
};

}  // namespace lumeric::rest
