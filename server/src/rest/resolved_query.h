// A read request resolved against the catalogue: every name is a catalogue column or
// relationship, every filter operand is canonical text of the type it is compared as, and each
// level of the select tree carries its own filters, order and paging. Plain data produced by
// resolver.h and consumed by the SQL builder and the executors; holds no SQL and no rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rest/query_request.h"
#include "rest/relationships.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

// A column, optionally followed by a JSON path.
struct ResolvedField {
  const schema::Column* column = nullptr;
  std::vector<JsonPathStep> json_path;

  // What the field yields: the column's type; jsonb after a final `->`; text after `->>`.
  schema::ColumnType type() const {
    if (json_path.empty()) return column->type;
    return json_path.back().as_text ? schema::ColumnType::kText : schema::ColumnType::kJsonb;
  }
};

// One key of an output object.
struct OutputColumn {
  std::string key;
  ResolvedField field;
  std::optional<schema::ColumnType> cast;  // `::text` and friends, applied when writing JSON
};

struct ResolvedFilter {
  ResolvedField field;
  bool negated = false;
  FilterOp op = FilterOp::kEq;
  Quantifier quantifier = Quantifier::kNone;
  // The type the operands are compared as (text for pattern operators).
  schema::ColumnType operand_type = schema::ColumnType::kText;
  // Canonical operands: one for scalar operators; the elements for `in` and quantified ones; for
  // `is`: one of "null", "true", "false", "unknown"; for cs/cd/ov: one canonical array or jsonb.
  std::vector<std::string> operands;
};

// `embed=is.null` (exists false) or `embed=not.is.null` (exists true): parents filtered by
// whether a visible related row passes the embed's own filters.
struct EmbedExists {
  size_t embed = 0;  // index into ResolvedNode::embeds
  bool exists = true;
};

struct ResolvedCondition;

struct ResolvedLogic {
  bool is_or = false;
  bool negated = false;
  std::vector<ResolvedCondition> children;
};

struct ResolvedCondition {
  std::variant<ResolvedFilter, EmbedExists, ResolvedLogic> node;
};

struct ResolvedOrder {
  std::optional<size_t> embed;  // `relation(column)`: index of the to-one embed
  ResolvedField field;
  bool descending = false;
  bool nulls_first = false;  // resolved: PostgreSQL's default is last ascending, first descending
};

struct ResolvedNode;

struct ResolvedEmbed {
  std::string key;  // alias, or the relation's name
  Relationship relationship;
  bool inner = false;   // `!inner`: parents without a matching related row are dropped
  bool spread = false;  // `...relation(…)`: the columns are merged into the parent object
  std::vector<ResolvedNode> node;  // exactly one element (a vector because the type is incomplete)

  const ResolvedNode& child() const { return node.front(); }
};

// An output key in select order: a column or an embed (index into ResolvedNode::embeds).
using OutputItem = std::variant<OutputColumn, size_t>;

struct ResolvedNode {
  const schema::Table* table = nullptr;
  std::vector<OutputItem> outputs;
  std::vector<ResolvedEmbed> embeds;
  std::vector<ResolvedCondition> conditions;  // ANDed
  std::vector<ResolvedOrder> order;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
};

}  // namespace lumeric::rest
