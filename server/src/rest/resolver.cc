/*
 * Turns a parsed request into a resolved tree, checking names against the catalogue and operands
 * against column types. ResolveTable looks up the path's table through the gate, and ResolveQuery
 * builds one Resolver whose Node walks the select items recursively. It resolves columns and
 * casts, descends into embeds with the scope path extended by each embed's key, then attaches the
 * conditions, order and paging stored under that path. Every path the walk reaches goes into
 * used_, so after the walk UnusedScope can report a scope with content that no embed matched. Each
 * step returns the first error it meets.
 */
#include "rest/resolver.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "rest/value_codec.h"
#include "schema/ddl.h"

namespace lumeric::rest {

using schema::ColumnType;

// Unknown, unexposed and gate-refused tables all give the same PGRST205, so a caller cannot tell a
// refused table from a missing one.
Result<const schema::Table*, ApiError> ResolveTable(const schema::Catalogue& catalogue,
                                                    std::string_view name, const TableGate& gate) {
  const schema::Table* table = catalogue.FindTable(name);
  // Short-circuit order means the gate is only asked about tables that exist and are exposed.
  if (table == nullptr || !table->exposed || !gate(*table)) {
    return ApiError{
        "PGRST205",
        "Could not find the table 'public." + std::string(name) + "' in the schema cache",
        std::nullopt, std::nullopt};
  }
  return table;
}

Result<const schema::Column*, ApiError> ResolveColumn(const schema::Table& table,
                                                      std::string_view name) {
  // A null from FindColumn is the only failure; the message names the table, e.g. `column
  // books.ttle does not exist`.
  const schema::Column* column = table.FindColumn(name);
  if (column == nullptr) {
    return ApiError{"42703", "column " + table.name + "." + std::string(name) + " does not exist",
                    std::nullopt, std::nullopt};
  }
  return column;
}

namespace {

// Each byte goes through unsigned char because std::tolower on a negative char is undefined;
// lowering is per byte, so only single-byte letters change.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Gives the query-string spelling of an operator; here it only names the operator in the PGRST127
// error. The switch has no default so every enumerator must appear, and "?" covers values outside
// the enum.
std::string_view OperatorName(FilterOp op) {
  switch (op) {
    case FilterOp::kEq:
      return "eq";
    case FilterOp::kNeq:
      return "neq";
    case FilterOp::kGt:
      return "gt";
    case FilterOp::kGte:
      return "gte";
    case FilterOp::kLt:
      return "lt";
    case FilterOp::kLte:
      return "lte";
    case FilterOp::kLike:
      return "like";
    case FilterOp::kIlike:
      return "ilike";
    case FilterOp::kMatch:
      return "match";
    case FilterOp::kImatch:
      return "imatch";
    case FilterOp::kIs:
      return "is";
    case FilterOp::kIsDistinct:
      return "isdistinct";
    case FilterOp::kIn:
      return "in";
    case FilterOp::kContains:
      return "cs";
    case FilterOp::kContainedBy:
      return "cd";
    case FilterOp::kOverlaps:
      return "ov";
    case FilterOp::kStrictlyLeft:
      return "sl";
    case FilterOp::kStrictlyRight:
      return "sr";
    case FilterOp::kNotExtendRight:
      return "nxr";
    case FilterOp::kNotExtendLeft:
      return "nxl";
    case FilterOp::kAdjacent:
      return "adj";
    case FilterOp::kFts:
      return "fts";
    case FilterOp::kPlainFts:
      return "plfts";
    case FilterOp::kPhraseFts:
      return "phfts";
    case FilterOp::kWebFts:
      return "wfts";
  }
  return "?";
}

// Shapes the message like Postgres's: a `->` on a text column reads `operator does not exist:
// <text's Postgres name> -> unknown`, with the operand side always `unknown`.
ApiError OperatorMismatch(std::string_view sql_operator, ColumnType type) {
  return {"42883",
          "operator does not exist: " + std::string(schema::PostgresType(type)) + " " +
              std::string(sql_operator) + " unknown",
          std::nullopt,
          "No operator matches the given name and argument types. You might need to add "
          "explicit type casts."};
}

// A missing cast succeeds with an empty optional, meaning no cast. Names match case-insensitively,
// so "INT8" lowers to "int8" and maps to kInteger, but the 42704 message echoes the spelling as
// given. "double precision" matches only with a single space.
Result<std::optional<ColumnType>, ApiError> ResolveCast(const std::optional<std::string>& cast) {
  if (!cast) return std::optional<ColumnType>();
  const std::string name = Lower(*cast);
  if (name == "text" || name == "varchar") return std::optional(ColumnType::kText);
  if (name == "int" || name == "int2" || name == "int4" || name == "int8" || name == "integer" ||
      name == "bigint" || name == "smallint") {
    return std::optional(ColumnType::kInteger);
  }
  if (name == "numeric" || name == "decimal" || name == "float4" || name == "float8" ||
      name == "real" || name == "double precision") {
    return std::optional(ColumnType::kNumeric);
  }
  if (name == "bool" || name == "boolean") return std::optional(ColumnType::kBoolean);
  if (name == "json" || name == "jsonb") return std::optional(ColumnType::kJsonb);
  return ApiError{"42704", "type \"" + *cast + "\" does not exist", std::nullopt, std::nullopt};
}

// A JSON path is allowed only on a kJsonb column; otherwise the 42883 names the first step's
// operator, so `age->>x` on an integer column reports `->>` and `age->x` reports `->`.
Result<ResolvedField, ApiError> ResolveField(const schema::Table& table, const FieldRef& ref) {
  auto column = ResolveColumn(table, ref.column);
  if (!column.ok()) return column.error();
  ResolvedField field{column.value(), ref.json_path};
  if (!ref.json_path.empty() && column.value()->type != ColumnType::kJsonb) {
    return OperatorMismatch(ref.json_path.front().as_text ? "->>" : "->", column.value()->type);
  }
  return field;
}

// Each element of `values` as canonical text of `type`.
Result<std::vector<std::string>, ApiError> CanonicalList(ColumnType type,
                                                         const std::vector<std::string>& values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  // Stops at the first value that fails, returning that value's error; an empty list yields an
  // empty result.
  for (const auto& value : values) {
    auto canonical = CanonicalFromText(type, value);
    if (!canonical.ok()) return canonical.error();
    out.push_back(std::move(canonical).value());
  }
  return out;
}

// PostgREST's `*` wildcard of like patterns; `\*` is a literal asterisk, so that a search can
// match every character a user types (`\%`, `\_` and `\\` stay the pattern's own escapes).
std::string LikePattern(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  // Worked case: `a*b\*c\%` becomes `a%b*c\%`. The bare `*` turns into `%`, `\*` drops its
  // backslash, and `\%` keeps both characters. A lone backslash at the very end fails the bounds
  // test and is copied unchanged.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      if (pattern[i + 1] != '*') out += '\\';
      out += pattern[++i];
    } else {
      out += pattern[i] == '*' ? '%' : pattern[i];
    }
  }
  return out;
}

// Resolves the field first, then validates operands by operator group; operand_type starts as the
// field's type and only pattern operators override it.
Result<ResolvedFilter, ApiError> ResolveFilter(const schema::Table& table, const Filter& filter) {
  auto field = ResolveField(table, filter.field);
  if (!field.ok()) return field.error();
  ResolvedFilter out;
  out.field = std::move(field).value();
  out.negated = filter.negated;
  out.op = filter.op;
  out.quantifier = filter.quantifier;
  const ColumnType type = out.field.type();
  out.operand_type = type;
  const bool quantified = filter.quantifier != Quantifier::kNone;

  switch (filter.op) {
    case FilterOp::kEq:
    case FilterOp::kNeq:
    case FilterOp::kGt:
    case FilterOp::kGte:
    case FilterOp::kLt:
    case FilterOp::kLte:
    case FilterOp::kIsDistinct:
    case FilterOp::kIn: {
      // `in` and quantified (any/all) filters take every operand from filter.list, and any other
      // filter wraps filter.value alone. So `id=eq.5` gives one operand and `id=in.(1,2)` two,
      // each canonicalised as the field's type.
      auto operands = filter.op == FilterOp::kIn || quantified
                          ? CanonicalList(type, filter.list)
                          : CanonicalList(type, {filter.value});
      if (!operands.ok()) return operands.error();
      out.operands = std::move(operands).value();
      return out;
    }
    case FilterOp::kLike:
    case FilterOp::kIlike:
    case FilterOp::kMatch:
    case FilterOp::kImatch: {
      // Patterns compare with the text form of any column.
      out.operand_type = ColumnType::kText;
      const bool like = filter.op == FilterOp::kLike || filter.op == FilterOp::kIlike;
      // Each operand is first canonicalised as text; like and ilike then go through LikePattern,
      // while match and imatch keep the text unchanged.
      for (const auto& value : quantified ? filter.list : std::vector<std::string>{filter.value}) {
        auto text = CanonicalFromText(ColumnType::kText, value);
        if (!text.ok()) return text.error();
        out.operands.push_back(like ? LikePattern(text.value()) : text.value());
      }
      return out;
    }
    case FilterOp::kIs: {
      // The operand is matched case-insensitively and stored lowercased, so `IS.NULL` is kept as
      // "null".
      const std::string value = Lower(filter.value);
      if (value != "null" && value != "true" && value != "false" && value != "unknown") {
        return ApiError{"PGRST100", "failed to parse filter (is." + filter.value + ")",
                        "Expected null, true, false or unknown after 'is.'", std::nullopt};
      }
      // `is.null` fits any column, while true, false and unknown need a boolean one: `age=is.true`
      // on an integer column yields `argument of IS TRUE must be type boolean, not type <its
      // type>`.
      if (value != "null" && type != ColumnType::kBoolean) {
        return ApiError{"42804",
                        "argument of IS " +
                            std::string(value == "true"    ? "TRUE"
                                        : value == "false" ? "FALSE"
                                                           : "UNKNOWN") +
                            " must be type boolean, not type " +
                            std::string(schema::PostgresType(type)),
                        std::nullopt, std::nullopt};
      }
      out.operands = {value};
      return out;
    }
    case FilterOp::kContains:
    case FilterOp::kContainedBy:
    case FilterOp::kOverlaps: {
      // Array columns accept all three operators, and jsonb accepts @> and <@ but not &&. The
      // single operand comes from filter.value even when a quantifier is set.
      const bool array = IsArrayType(type);
      const bool json_containment = type == ColumnType::kJsonb && filter.op != FilterOp::kOverlaps;
      if (!array && !json_containment) {
        return OperatorMismatch(filter.op == FilterOp::kContains      ? "@>"
                                : filter.op == FilterOp::kContainedBy ? "<@"
                                                                      : "&&",
                                type);
      }
      auto operand = CanonicalFromText(type, filter.value);
      if (!operand.ok()) return operand.error();
      out.operands = {std::move(operand).value()};
      return out;
    }
    // Reached by the range and full-text operators, which no branch above handles.
    default:
      return ApiError{
          "PGRST127",
          "The operator '" + std::string(OperatorName(filter.op)) + "' is not supported",
          "Range and full-text search operators have no meaning on every storage "
          "engine of this server.",
          std::nullopt};
  }
}

// Holds references to the catalogue, request and gate, so all three must outlive it. used_ grows
// as Node visits paths, which makes UnusedScope meaningful only after Node has run on the root.
class Resolver {
 public:
  Resolver(const schema::Catalogue& catalogue, const QueryRequest& request, const TableGate& gate)
      : catalogue_(catalogue), request_(request), gate_(gate) {}

  // Items resolve in select order, so outputs keep that order, and `*` expands to every column in
  // table order. A column's output key is its alias, else its last JSON path key, else its name:
  // `data->a->>b` yields "b".
  Result<ResolvedNode, ApiError> Node(const schema::Table& table,
                                      const std::vector<SelectItem>& items, const ScopePath& path) {
    ResolvedNode node;
    node.table = &table;
    for (const auto& item : items) {
      if (std::holds_alternative<SelectStar>(item.node)) {
        for (const auto& column : table.columns) {
          node.outputs.emplace_back(OutputColumn{column.name, ResolvedField{&column, {}}, {}});
        }
      } else if (const auto* column = std::get_if<SelectColumn>(&item.node)) {
        auto field = ResolveField(table, column->field);
        if (!field.ok()) return field.error();
        auto cast = ResolveCast(column->cast);
        if (!cast.ok()) return cast.error();
        std::string key = column->alias                     ? *column->alias
                          : column->field.json_path.empty() ? column->field.column
                                                            : column->field.json_path.back().key;
        node.outputs.emplace_back(
            OutputColumn{std::move(key), std::move(field).value(), cast.value()});
      } else {
        auto status = Embed(node, std::get<SelectEmbed>(item.node), path);
        if (!status.ok()) return status.error();
      }
    }

    // Scopes are read only after all items, because conditions and related orders look up embeds
    // by key in node.embeds. The path is marked used before its conditions resolve.
    const auto scope = request_.scopes.find(path);
    if (scope != request_.scopes.end()) {
      used_.insert(path);
      for (const auto& condition : scope->second.conditions) {
        auto resolved = ResolveOne(node, condition);
        if (!resolved.ok()) return resolved.error();
        node.conditions.push_back(std::move(resolved).value());
      }
      for (const auto& term : scope->second.order) {
        auto order = Order(node, term);
        if (!order.ok()) return order.error();
        node.order.push_back(std::move(order).value());
      }
      node.limit = scope->second.limit;
      node.offset = scope->second.offset;
    }
    return node;
  }

  // The first scope a request addresses that names no embed.
  std::optional<ApiError> UnusedScope() const {
    for (const auto& [path, scope] : request_.scopes) {
      if (used_.count(path) != 0) continue;
      if (scope.conditions.empty() && scope.order.empty() && !scope.limit && !scope.offset) {
        continue;
      }
      std::string name;
      for (const auto& step : path) name += (name.empty() ? "" : ".") + step;
      return ApiError{"PGRST108", "'" + name + "' is not an embedded resource in this request",
                      std::nullopt,
                      "Verify that '" + name + "' is included in the 'select' query parameter."};
    }
    return std::nullopt;
  }

 private:
  // A child table refused by the gate gives the same NoRelationship error as a missing
  // relationship. Only to-one relationships may be spread. The boolean carries no information
  // beyond success.
  Result<bool, ApiError> Embed(ResolvedNode& node, const SelectEmbed& embed,
                               const ScopePath& path) {
    auto relationship = FindRelationship(catalogue_, *node.table, embed.relation, embed.hint);
    if (!relationship.ok()) return relationship.error();
    if (!gate_(*relationship->child)) {
      return NoRelationship(node.table->name, embed.relation, embed.hint);
    }
    if (embed.spread && !relationship->to_one()) {
      return ApiError{
          "PGRST127", "A spread of a to-many relationship is not supported",
          "'" + embed.relation + "' is a to-many relationship of '" + node.table->name + "'",
          std::nullopt};
    }
    ResolvedEmbed resolved;
    resolved.key = embed.alias ? *embed.alias : embed.relation;
    resolved.relationship = std::move(relationship).value();
    resolved.inner = embed.join == JoinKind::kInner;
    resolved.spread = embed.spread;
    // The child path ends with the embed's alias when one is given, so scopes for an aliased embed
    // must address the alias.
    ScopePath child_path = path;
    child_path.push_back(resolved.key);
    auto child = Node(*resolved.relationship.child, embed.children, child_path);
    if (!child.ok()) return child.error();
    resolved.node.push_back(std::move(child).value());
    node.embeds.push_back(std::move(resolved));
    // An embed that selects nothing only filters (`chapters!inner()`); it has no output key.
    if (!embed.children.empty()) node.outputs.emplace_back(node.embeds.size() - 1);
    return true;
  }

  // Linear scan, so with duplicate keys the first embed wins.
  std::optional<size_t> FindEmbed(const ResolvedNode& node, std::string_view key) const {
    for (size_t i = 0; i < node.embeds.size(); ++i) {
      if (node.embeds[i].key == key) return i;
    }
    return std::nullopt;
  }

  // Logic trees recurse with the same node, so every nested filter sees this node's columns and
  // embeds.
  Result<ResolvedCondition, ApiError> ResolveOne(const ResolvedNode& node,
                                                 const Condition& condition) {
    if (const auto* tree = std::get_if<LogicTree>(&condition.node)) {
      ResolvedLogic logic{tree->is_or, tree->negated, {}};
      for (const auto& child : tree->children) {
        auto resolved = ResolveOne(node, child);
        if (!resolved.ok()) return resolved.error();
        logic.children.push_back(std::move(resolved).value());
      }
      return ResolvedCondition{std::move(logic)};
    }
    const auto& filter = std::get<Filter>(condition.node);
    // `author=is.null` becomes an existence test on the `author` embed only when the node has no
    // column of that name and no JSON path is used. A real column always takes precedence, and
    // `not.is.null` carries its negation into EmbedExists.
    if (node.table->FindColumn(filter.field.column) == nullptr && filter.field.json_path.empty() &&
        filter.op == FilterOp::kIs && Lower(filter.value) == "null") {
      if (const auto embed = FindEmbed(node, filter.field.column)) {
        return ResolvedCondition{EmbedExists{*embed, filter.negated}};
      }
    }
    auto resolved = ResolveFilter(*node.table, filter);
    if (!resolved.ok()) return resolved.error();
    return ResolvedCondition{std::move(resolved).value()};
  }

  Result<ResolvedOrder, ApiError> Order(const ResolvedNode& node, const OrderTerm& term) {
    ResolvedOrder order;
    order.descending = term.descending;
    // Without an explicit nulls choice, descending order puts nulls first and ascending puts them
    // last.
    order.nulls_first = term.nulls_first.value_or(term.descending);
    const schema::Table* table = node.table;
    // A related order needs the relation to be an embed of this node and to-one; the field then
    // resolves against the child table instead of this one.
    if (term.relation) {
      const auto embed = FindEmbed(node, *term.relation);
      if (!embed) {
        return ApiError{
            "PGRST108", "'" + *term.relation + "' is not an embedded resource in this request",
            std::nullopt,
            "Verify that '" + *term.relation + "' is included in the 'select' query parameter."};
      }
      if (!node.embeds[*embed].relationship.to_one()) {
        return ApiError{"PGRST118", "A related order on '" + *term.relation + "' is not possible",
                        "'" + node.table->name + "' and '" + *term.relation +
                            "' do not form a many-to-one or one-to-one relationship",
                        std::nullopt};
      }
      order.embed = embed;
      table = node.embeds[*embed].relationship.child;
    }
    auto field = ResolveField(*table, term.field);
    if (!field.ok()) return field.error();
    order.field = std::move(field).value();
    return order;
  }

  const schema::Catalogue& catalogue_;
  const QueryRequest& request_;
  const TableGate& gate_;
  // Paths of every scope Node has looked up; UnusedScope reports only scopes outside this set.
  std::set<ScopePath> used_;
};

}  // namespace

Result<ResolvedNode, ApiError> ResolveQuery(const schema::Catalogue& catalogue,
                                            const schema::Table& table, const QueryRequest& request,
                                            const TableGate& gate) {
  Resolver resolver(catalogue, request, gate);
  // A missing or empty select means `*`; star lives for the whole call, so the items reference
  // stays valid.
  const std::vector<SelectItem> star{SelectItem{SelectStar{}}};
  const auto& items = request.select && !request.select->empty() ? *request.select : star;
  auto node = resolver.Node(table, items, {});
  if (!node.ok()) return node.error();
  // Errors from the walk come first; an unused scope is reported only when the whole tree
  // resolved.
  if (auto unused = resolver.UnusedScope()) return *unused;
  return node;
}

}  // namespace lumeric::rest
