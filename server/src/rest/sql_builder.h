// The third stage of the REST engine: SQL for one engine from a resolved tree and the access rule
// of each table it touches. Every name comes from the catalogue (quoted), every value is a bound
// parameter, and the same request shape always gives the same text (statements are cached by
// text). Lists of any length travel as one JSON-array parameter. Runs nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rest/access_policy.h"
#include "rest/resolved_query.h"
#include "schema/catalogue.h"
#include "store/row.h"
#include "store/sql_writer.h"

namespace lumeric::rest {

// Where a rendered select puts its cells (all as the columns' canonical text forms).
struct SelectLayout {
  // Cells [0, outputs.size()): the node's output columns, in select order.
  std::vector<const OutputColumn*> outputs;
  // Further cells by column name: the join keys of the node's embeds and, when asked, the
  // primary key.
  std::map<std::string, size_t, std::less<>> keys;
  // Child queries: the cell holding the key of the parent row each row belongs to.
  std::optional<size_t> group;
  // Targets: the cells [standing, width) the table's policy reads with each row
  // (TablePolicy::RenderStanding).
  size_t standing = 0;
  size_t width = 0;
};

struct RenderedSelect {
  SqlStatement statement;
  SelectLayout layout;
};

// How the top level of a read is cut.
struct TopOptions {
  bool paged = true;     // apply the node's limit and offset
  bool filtered = true;  // apply the node's conditions
  bool with_primary_key = false;
  // Only rows whose primary key is one of these (canonical texts).
  std::optional<std::vector<std::string>> keys;
};

// Rows that come from a statement instead of a table (a procedure's answer): read from
// `(statement) AS t0`, shaped by the node's table, with no access rule (the procedure applied
// its own).
using RowSource = std::optional<SqlStatement>;

class SqlBuilder {
 public:
  SqlBuilder(db::Engine engine, const AccessPolicies& policies, const AccessContext& context)
      : engine_(engine), policies_(policies), context_(context) {}

  // The visible rows of the top level of `node`, as the caller may see their columns.
  RenderedSelect Top(const ResolvedNode& node, const TopOptions& options,
                     const RowSource& source = std::nullopt) const;
  // How many visible rows pass the top level's filters (no paging).
  SqlStatement Count(const ResolvedNode& node, const RowSource& source = std::nullopt) const;
  // The visible rows of `embed` for the given parent keys, each parent's rows ordered and paged
  // on their own (ROW_NUMBER() per parent when the embed has a limit or offset). `parents_seen`:
  // the caller sees every parent by its table's rule (not rows a procedure chose), so children
  // whose rule follows from their parent's need no check of their own.
  RenderedSelect Children(const ResolvedEmbed& embed, const std::vector<std::string>& parent_keys,
                          bool parents_seen) const;

  // The rows a write may touch: visible, passing the top level's filters, every column as
  // stored (no projection), locked on PostgreSQL. Layout outputs are empty; `keys` holds every
  // column of the table.
  RenderedSelect Targets(const ResolvedNode& node) const;
  // Every column as stored of the rows of `table` whose `columns` equal `values` (canonical),
  // visible or not: the row an upsert would collide with. Locked on PostgreSQL.
  RenderedSelect Existing(const schema::Table& table, const std::vector<std::string>& columns,
                          const std::vector<std::string>& values) const;

  // `INSERT INTO t (columns) VALUES (…)`; with `conflict`, `ON CONFLICT (conflict) DO NOTHING`
  // and the inserted primary key returned (no row when nothing was inserted).
  SqlStatement Insert(const schema::Table& table, const std::vector<std::string>& columns,
                      const Row& row,
                      const std::optional<std::vector<std::string>>& conflict) const;
  // `UPDATE t SET columns = … WHERE <primary key> = key`.
  SqlStatement Update(const schema::Table& table, const std::vector<std::string>& columns,
                      const Row& row, const std::string& key) const;
  // `DELETE FROM t WHERE <primary key> IN <keys>`.
  SqlStatement Delete(const schema::Table& table, const std::vector<std::string>& keys) const;

 private:
  // Whether the caller sees each row of `embed` whose parent row it sees.
  bool SeenWithParents(const ResolvedEmbed& embed) const;

  db::Engine engine_;
  const AccessPolicies& policies_;
  const AccessContext& context_;
};

}  // namespace lumeric::rest
