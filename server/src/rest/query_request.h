// The typed form of a REST request's query string and headers, as the query parser produces it
// and the engine consumes it. Plain data: no catalogue, no SQL. Names are as the client sent them;
// whether they exist is decided later, by resolving against the catalogue.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumeric::rest {

// One step of a JSON path: `->key` (as_text false) or `->>key` (as_text true). A key that is an
// integer addresses an array element.
struct JsonPathStep {
  std::string key;
  bool as_text = false;
};

// A column, optionally followed by a JSON path: `metadata->a->>b`.
struct FieldRef {
  std::string column;
  std::vector<JsonPathStep> json_path;
};

struct SelectStar {};

struct SelectColumn {
  std::optional<std::string> alias;
  FieldRef field;
  std::optional<std::string> cast;  // `::text`
};

enum class JoinKind { kDefault, kInner, kLeft };

struct SelectItem;

// `alias:relation!hint!inner(children)` or `...relation(children)` (spread).
struct SelectEmbed {
  std::optional<std::string> alias;
  std::string relation;
  std::optional<std::string> hint;
  JoinKind join = JoinKind::kDefault;
  bool spread = false;
  std::vector<SelectItem> children;
};

struct SelectItem {
  std::variant<SelectStar, SelectColumn, SelectEmbed> node;
};

enum class FilterOp {
  kEq, kNeq, kGt, kGte, kLt, kLte,
  kLike, kIlike, kMatch, kImatch,
  kIs, kIsDistinct, kIn,
  kContains, kContainedBy, kOverlaps,                     // cs cd ov
  kStrictlyLeft, kStrictlyRight, kNotExtendRight, kNotExtendLeft, kAdjacent,  // sl sr nxr nxl adj
  kFts, kPlainFts, kPhraseFts, kWebFts,                   // fts plfts phfts wfts
};

enum class Quantifier { kNone, kAny, kAll };  // like(any).{a,b}

// `field=[not.]op[(modifier)].value`.
struct Filter {
  FieldRef field;
  bool negated = false;
  FilterOp op = FilterOp::kEq;
  Quantifier quantifier = Quantifier::kNone;
  std::optional<std::string> fts_config;  // fts(english)
  // The value as sent (for `in` and quantified operators, the whole `(…)` or `{…}` text; inside a
  // logic tree, without its double quotes). `is` values are lower-cased: null, true, false, unknown.
  std::string value;
  // For `in` and quantified operators: the list elements, quotes removed and escapes applied.
  std::vector<std::string> list;
};

struct Condition;

// `or=(…)`, `and=(…)`, `not.or=(…)`, nested `and(…)`/`or(…)` inside a tree.
struct LogicTree {
  bool is_or = false;
  bool negated = false;
  std::vector<Condition> children;
};

struct Condition {
  std::variant<Filter, LogicTree> node;
};

// One term of `order=`: a column (with JSON path) or the column of a to-one embed `author(name)`.
struct OrderTerm {
  std::optional<std::string> relation;  // set for `relation(column)`
  FieldRef field;
  bool descending = false;
  std::optional<bool> nulls_first;  // unset: the engine's default for the direction
};

// Everything addressed to one level of the select tree: the top (empty path) or an embed,
// addressed by its alias or name, nested with dots (`chapters.sections`).
struct Scope {
  std::vector<Condition> conditions;  // all ANDed
  std::vector<OrderTerm> order;
  std::optional<int64_t> limit;
  std::optional<int64_t> offset;
};

using ScopePath = std::vector<std::string>;

struct QueryRequest {
  std::optional<std::vector<SelectItem>> select;  // unset: `*`
  std::map<ScopePath, Scope> scopes;              // the top scope has the empty path
  std::optional<std::vector<std::string>> columns;      // `columns=` of bulk inserts
  std::optional<std::vector<std::string>> on_conflict;  // `on_conflict=` of upserts
  // Parameters whose key is a remote procedure's argument (see ParseQueryString), in order.
  std::vector<std::pair<std::string, std::string>> rpc_args;
};

enum class CountKind { kExact, kPlanned, kEstimated };
enum class ReturnKind { kMinimal, kRepresentation, kHeadersOnly };
enum class Resolution { kNone, kMergeDuplicates, kIgnoreDuplicates };

// The `Prefer` header.
struct Preferences {
  ReturnKind return_kind = ReturnKind::kMinimal;  // writes default to minimal
  bool return_given = false;
  std::optional<CountKind> count;
  Resolution resolution = Resolution::kNone;
  bool missing_default = false;  // missing=default
  bool rollback = false;         // tx=rollback
  bool handling_strict = false;  // handling=strict
  std::optional<int64_t> max_affected;
};

// The `Accept` header.
enum class AcceptKind { kJsonArray, kSingleObject, kCsv, kUnsupported };
struct AcceptSpec {
  AcceptKind kind = AcceptKind::kJsonArray;
  bool strip_nulls = false;
  std::string raw;  // for the error message of kUnsupported
};

}  // namespace lumeric::rest
