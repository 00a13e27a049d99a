/*
 * Runs a read as one top statement followed by one batched statement per shown embed, then builds
 * each row's JSON object by walking the resolved node's outputs. Fetched holds one level's cell
 * layout and rows, plus, per embed, the child level and an index from a parent key value to child
 * row positions. Assembler first fills this tree with FetchEmbeds and then reads it with Object,
 * so the fetch must come first. The optional count is a further statement in the same transaction.
 */
#include "rest/select_executor.h"

#include <charconv>
#include <memory>
#include <set>
#include <unordered_map>

#include "rest/db_errors.h"

namespace lumeric::rest {
namespace {

// Declared ahead because FetchedEmbed owns a child Fetched, which makes the tree recursive.
struct Fetched;

// The rows of one embed for every parent row, grouped by the parent's join key.
struct FetchedEmbed {
  std::unique_ptr<Fetched> child;
  // Maps a parent key value to the positions of its child rows, kept in the child query's row
  // order.
  std::unordered_map<std::string, std::vector<size_t>> by_parent;
};

struct Fetched {
  SelectLayout layout;
  db::SqlRows rows;
  std::vector<FetchedEmbed> embeds;  // parallel to ResolvedNode::embeds; empty for filter-only
};

using Cells = std::vector<std::optional<std::string>>;

class Assembler {
 public:
  Assembler(db::Transaction& transaction, const SqlBuilder& builder, bool strip_nulls)
      : transaction_(transaction), builder_(builder), strip_nulls_(strip_nulls) {}

  // Fetches the embeds of `node` for the rows in `fetched`, level by level. `rows_seen`: the
  // caller sees those rows by their table's rule (embedded rows always are).
  Result<bool, ApiError> FetchEmbeds(const ResolvedNode& node, Fetched& fetched, bool rows_seen) {
    // Sized to node.embeds so that indexes line up; only embeds named in outputs are fetched, and
    // the rest stay empty.
    fetched.embeds.resize(node.embeds.size());
    std::set<size_t> shown;
    for (const auto& item : node.outputs) {
      if (const auto* index = std::get_if<size_t>(&item)) shown.insert(*index);
    }
    for (const size_t i : shown) {
      const ResolvedEmbed& embed = node.embeds[i];
      FetchedEmbed& target = fetched.embeds[i];
      target.child = std::make_unique<Fetched>();
      // Collects each distinct non-null parent key once, in first-seen order; for example, parents
      // keyed x, null, x, y give [x, y].
      const size_t key_cell = fetched.layout.keys.at(embed.relationship.parent_column);
      std::vector<std::string> keys;
      std::set<std::string> seen;
      for (const Cells& row : fetched.rows.rows) {
        const auto& key = row[key_cell];
        if (key && seen.insert(*key).second) keys.push_back(*key);
      }
      // With no keys, the child stays empty with no by_parent entries, so each parent later
      // renders null, [] or null spread members.
      if (keys.empty()) continue;
      // One statement fetches the children of all parents at once; the layout's group cell says
      // which parent each row belongs to.
      RenderedSelect rendered = builder_.Children(embed, keys, rows_seen);
      ASSIGN_OR_RETURN(auto rows, Run(transaction_, rendered.statement));
      target.child->layout = std::move(rendered.layout);
      target.child->rows = std::move(rows);
      const size_t group = *target.child->layout.group;
      for (size_t r = 0; r < target.child->rows.rows.size(); ++r) {
        const auto& key = target.child->rows.rows[r][group];
        // Child rows with a null group key are attached to no parent.
        if (key) target.by_parent[*key].push_back(r);
      }
      // Depth-first recursion, so the number of statements grows with the embed paths, not with
      // the number of rows.
      auto nested = FetchEmbeds(embed.child(), *target.child, true);
      if (!nested.ok()) return nested;
    }
    return true;
  }

  // The answer object of row `r` of `fetched`.
  Result<JsonObject, ApiError> Object(const ResolvedNode& node, const Fetched& fetched, size_t r) {
    JsonObject object;
    RETURN_IF_ERROR(AppendMembers(node, fetched, &fetched.rows.rows[r], object));
    return object;
  }

 private:
  // The members of one row (or, for a missing spread row, the same keys all null).
  Result<bool, ApiError> AppendMembers(const ResolvedNode& node, const Fetched& fetched,
                                       const Cells* row, JsonObject& object) {
    // `cell` advances only over column outputs, so the layout must list column cells in output
    // order; an embed reads its key cell through layout.keys instead.
    size_t cell = 0;
    for (const auto& item : node.outputs) {
      if (const auto* column = std::get_if<OutputColumn>(&item)) {
        if (row == nullptr) {
          object.push_back({column->key, "null"});
          continue;
        }
        ASSIGN_OR_RETURN(
            auto json, CellJson(column->field.type(), (*row)[cell++], column->cast, strip_nulls_));
        object.push_back({column->key, std::move(json)});
        continue;
      }
      const size_t index = std::get<size_t>(item);
      const ResolvedEmbed& embed = node.embeds[index];
      // A null row also reaches the embeds below a missing spread: they find no matches and render
      // null or [].
      const FetchedEmbed* children = row == nullptr ? nullptr : &fetched.embeds[index];
      const std::vector<size_t>* matches = nullptr;
      if (children != nullptr) {
        const auto& key = (*row)[fetched.layout.keys.at(embed.relationship.parent_column)];
        const auto found = key ? children->by_parent.find(*key) : children->by_parent.end();
        if (found != children->by_parent.end()) matches = &found->second;
      }
      const bool any = matches != nullptr && !matches->empty();
      // A spread merges the first matching child row's members into this object; with no match it
      // recurses with a null row, and `fetched` only fills the reference.
      if (embed.spread) {
        const Cells* child_row = any ? &children->child->rows.rows[matches->front()] : nullptr;
        auto status =
            AppendMembers(embed.child(), any ? *children->child : fetched, child_row, object);
        if (!status.ok()) return status;
        continue;
      }
      std::string json;
      // A to-one embed renders its first match as an object, or null; a to-many embed renders
      // every match in child row order, or [] when there is none.
      if (embed.relationship.to_one()) {
        if (!any) {
          json = "null";
        } else {
          ASSIGN_OR_RETURN(auto child, Object(embed.child(), *children->child, matches->front()));
          AppendObject(child, strip_nulls_, json);
        }
      } else {
        json = "[";
        for (size_t i = 0; any && i < matches->size(); ++i) {
          if (i > 0) json += ',';
          ASSIGN_OR_RETURN(auto child, Object(embed.child(), *children->child, (*matches)[i]));
          AppendObject(child, strip_nulls_, json);
        }
        json += ']';
      }
      object.push_back({embed.key, std::move(json)});
    }
    return true;
  }

  db::Transaction& transaction_;
  const SqlBuilder& builder_;
  bool strip_nulls_;
};

// Parses the first cell of the first row; a missing row, a null cell or text that does not start
// with digits leaves 0.
int64_t CountOf(const db::SqlRows& rows) {
  int64_t total = 0;
  if (!rows.rows.empty() && rows.rows.front()[0]) {
    const std::string& text = *rows.rows.front()[0];
    std::from_chars(text.data(), text.data() + text.size(), total);
  }
  return total;
}

}  // namespace

Result<SelectResult, ApiError> SelectExecutor::Run(const ResolvedNode& node,
                                                   const TopOptions& options, bool count,
                                                   const RowSource& source) const {
  Fetched top;
  RenderedSelect rendered = builder_.Top(node, options, source);
  ASSIGN_OR_RETURN(auto rows, rest::Run(transaction_, rendered.statement));
  top.layout = std::move(rendered.layout);
  top.rows = std::move(rows);

  Assembler assembler(transaction_, builder_, strip_nulls_);
  // A procedure's rows passed its own checks, not their table's rule.
  RETURN_IF_ERROR(assembler.FetchEmbeds(node, top, !source.has_value()));

  SelectResult result;
  // One object per top row, in the order of the top query.
  result.rows.reserve(top.rows.rows.size());
  for (size_t r = 0; r < top.rows.rows.size(); ++r) {
    ASSIGN_OR_RETURN(auto object, assembler.Object(node, top, r));
    result.rows.push_back(std::move(object));
  }
  if (options.with_primary_key) {
    // Keys come from the first primary key column only, and a null cell is stored as an empty
    // string.
    const size_t key_cell = top.layout.keys.at(node.table->primary_key.front());
    for (const Cells& row : top.rows.rows) result.keys.push_back(row[key_cell].value_or(""));
  }
  if (count) {
    // A separate statement over the same node and source, so paging does not cut it: a page of 2
    // out of 3 rows still reports 3.
    ASSIGN_OR_RETURN(auto counted, rest::Run(transaction_, builder_.Count(node, source)));
    result.total = CountOf(counted);
  }
  return result;
}

}  // namespace lumeric::rest
