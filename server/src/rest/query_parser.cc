/*
 * Turns a REST query string, and the Prefer and Accept headers, into request structures.
 * ParseQueryString splits the query on `&` and form-decodes each key and value. A
 * QueryRequestBuilder then reads the key as a dotted path, an embed scope followed by either a
 * reserved word or a column, and routes it to a reserved-word handler, an rpc argument or a
 * filter. Values are parsed by recursive-descent functions over a TextReader cursor. Their syntax
 * errors carry byte offsets that become PGRST100 messages with a line and column. Size limits are
 * checked once every parameter has been applied; the two header parsers return no errors and skip
 * what they do not know.
 */
#include "rest/query_parser.h"

#include <algorithm>
#include <boost/url/encoding_opts.hpp>
#include <boost/url/pct_string_view.hpp>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/utf8.h"

namespace lumeric::rest {
namespace {

// Only spaces and tabs; newlines are not trimmed.
constexpr std::string_view kSpaces = " \t";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpaces);
  // An empty or all-blank text trims to an empty view.
  if (first == std::string_view::npos) return {};
  // The length runs from the first kept byte through the last one, inclusive.
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// Only A–Z change, so bytes of multi-byte UTF-8 characters pass through untouched.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Digits only: no sign, no spaces, and it must fit in int64_t.
std::optional<int64_t> ParseNonNegativeInteger(std::string_view text) {
  // from_chars would accept a leading '-', so the first byte must already be a digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text ("5x") and values beyond int64_t (result_out_of_range) are both refused; "007"
  // reads as 7.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// ---------------------------------------------------------------------------------------------
// Reading one parameter's decoded text.

// A syntax error in one parameter's text; `position` is a byte offset into that text.
struct SyntaxError {
  std::size_t position = 0;
  std::string reason;
};

template <typename T>
using Parsed = Result<T, SyntaxError>;

// A cursor over valid UTF-8. Every delimiter is ASCII, so the slices it hands out start and end
// on character boundaries and stay valid UTF-8.
class TextReader {
 public:
  // Holds only a view, so the text must outlive the reader.
  explicit TextReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return position_ == text_.size(); }
  // Answers '\0' at the end, so comparisons against delimiters or quotes simply fail there.
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  bool LookingAt(std::string_view token) const {
    return text_.substr(position_).starts_with(token);
  }
  bool Consume(std::string_view token) {
    if (!LookingAt(token)) return false;
    position_ += token.size();
    return true;
  }
  // Has no bounds check; callers test AtEnd first.
  char Take() { return text_[position_++]; }
  void Advance() { ++position_; }
  void SkipSpaces() {
    while (!AtEnd() && kSpaces.find(Peek()) != std::string_view::npos) ++position_;
  }
  // Reads up to the first of `delimiters` (not consumed), or to the end.
  std::string_view ReadUntilAny(std::string_view delimiters) {
    const std::size_t start = position_;
    while (!AtEnd() && delimiters.find(Peek()) == std::string_view::npos) ++position_;
    return Slice(start);
  }
  // An empty delimiter set never matches, so this reads to the end.
  std::string_view ReadRest() { return ReadUntilAny({}); }
  std::string_view Slice(std::size_t start) const { return text_.substr(start, position_ - start); }
  std::size_t position() const { return position_; }
  // Used to back out of a quoted reading that turned out not to end an element.
  void Rewind(std::size_t position) { position_ = position; }

  SyntaxError Error(std::string reason) const { return {position_, std::move(reason)}; }
  SyntaxError Unexpected() const { return Error("unexpected " + DescribeNext()); }
  SyntaxError ErrorExpecting(std::string_view what) const {
    return Error("expected " + std::string(what) + ", found " + DescribeNext());
  }

 private:
  std::string DescribeNext() const {
    if (AtEnd()) return "end of input";
    const auto lead = static_cast<unsigned char>(Peek());
    // The number of bytes in the UTF-8 character from its lead byte, so the message quotes a whole
    // character: 0xC3 (as in "é") gives 2.
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return "\"" + std::string(text_.substr(position_, length)) + "\"";
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

// `"…"`, where a backslash makes the next character literal (`\"`, `\\`).
Parsed<std::string> ReadQuoted(TextReader& reader) {
  // Kept so that an unterminated quote is reported at its opening quote.
  const std::size_t start = reader.position();
  // Callers call this only when the next byte is '"'.
  reader.Consume("\"");
  std::string text;
  while (!reader.AtEnd()) {
    char c = reader.Take();
    if (c == '"') return text;
    // A backslash as the very last byte is kept as text, and the loop then ends with the
    // unterminated error.
    if (c == '\\' && !reader.AtEnd()) c = reader.Take();
    text += c;
  }
  return SyntaxError{start, "unterminated quoted text"};
}

// Where unquoted names end, per context; "->" always ends a name too, so a JSON path can follow.
constexpr std::string_view kSelectDelimiters = ",()!:.";
// Dots separate the embed path from the column in a parameter key.
constexpr std::string_view kKeyDelimiters = ".";
constexpr std::string_view kFieldDelimiters = ".,()";  // in logic trees and `order`
constexpr std::string_view kNameListDelimiters = ",";

// A name: double-quoted, or the text up to a delimiter with surrounding spaces trimmed. Never
// empty. Whether it names anything is for the catalogue to say.
Parsed<std::string> ReadName(TextReader& reader, std::string_view delimiters) {
  // Leading spaces are skipped, so a quoted name may follow them.
  reader.SkipSpaces();
  if (reader.Peek() == '"') {
    const std::size_t start = reader.position();
    auto quoted = ReadQuoted(reader);
    // `""` is refused at its opening quote; a quoted name may otherwise hold any delimiter.
    if (quoted.ok() && quoted->empty()) return SyntaxError{start, "empty quoted name"};
    reader.SkipSpaces();
    return quoted;
  }
  const std::size_t start = reader.position();
  // The "->" check stops `data->key` at "data", leaving the arrow for ReadJsonPath.
  while (!reader.AtEnd() && delimiters.find(reader.Peek()) == std::string_view::npos &&
         !reader.LookingAt("->")) {
    reader.Advance();
  }
  // Only the ends are trimmed: " a b " gives "a b".
  const std::string_view name = Trim(reader.Slice(start));
  // For example a delimiter straight away, as in `,x`, errors at that delimiter.
  if (name.empty()) return reader.ErrorExpecting("a name");
  return std::string(name);
}

// `->key` and `->>key` steps, possibly none.
Parsed<std::vector<JsonPathStep>> ReadJsonPath(TextReader& reader, std::string_view delimiters) {
  std::vector<JsonPathStep> path;
  while (true) {
    bool as_text = false;
    // "->>" is tried first because "->" is its prefix; otherwise `->>k` would read the key as
    // ">k".
    if (reader.Consume("->>")) {
      as_text = true;
    } else if (!reader.Consume("->")) {
      return path;
    }
    // Keys are names, so a quoted key can hold dots: `->"a.b"`.
    ASSIGN_OR_RETURN(auto key, ReadName(reader, delimiters));
    path.push_back({std::move(key), as_text});
  }
}

Parsed<FieldRef> ReadField(TextReader& reader, std::string_view delimiters) {
  ASSIGN_OR_RETURN(auto column, ReadName(reader, delimiters));
  ASSIGN_OR_RETURN(auto path, ReadJsonPath(reader, delimiters));
  return FieldRef{std::move(column), std::move(path)};
}

// `a,"b c",d` (the `columns` and `on_conflict` values).
Parsed<std::vector<std::string>> ReadNameList(TextReader& reader) {
  // Every name must be non-empty, so an empty value or a trailing comma errors.
  std::vector<std::string> names;
  do {
    ASSIGN_OR_RETURN(auto name, ReadName(reader, kNameListDelimiters));
    names.push_back(std::move(name));
  } while (reader.Consume(","));
  return names;
}

// ---------------------------------------------------------------------------------------------
// `select`

Parsed<std::vector<SelectItem>> ParseSelectList(TextReader& reader, int depth);

// `[!hint][!inner|!left](children)` after an embed's relation name.
std::optional<SyntaxError> ParseEmbedTail(TextReader& reader, int depth, SelectEmbed& embed) {
  // Hints and join kinds may come in either order; any word other than inner or left is a hint.
  // `author!fk!inner(name)` gives hint fk and an inner join.
  while (reader.Consume("!")) {
    ASSIGN_OR_RETURN(auto word, ReadName(reader, kSelectDelimiters));
    if (word == "inner" || word == "left") {
      if (embed.join != JoinKind::kDefault) return reader.Error("more than one join kind");
      embed.join = word == "inner" ? JoinKind::kInner : JoinKind::kLeft;
    } else {
      if (embed.hint) return reader.Error("more than one hint");
      embed.hint = std::move(word);
    }
  }
  // An embed always needs a parenthesised child list, even an empty one.
  if (!reader.Consume("(")) return reader.ErrorExpecting("\"(\"");
  ASSIGN_OR_RETURN(auto children, ParseSelectList(reader, depth + 1));
  // ParseSelectList stops at anything it cannot continue with, so whatever else follows is
  // reported here.
  if (!reader.Consume(")")) return reader.ErrorExpecting("\",\" or \")\"");
  embed.children = std::move(children);
  return std::nullopt;
}

Parsed<SelectItem> ParseSelectItem(TextReader& reader, int depth) {
  reader.SkipSpaces();
  // A star takes no alias, cast or path; anything after it other than ',' is an error for the
  // caller.
  if (reader.Consume("*")) return SelectItem{SelectStar{}};
  // A spread, `...relation(...)`, has no alias and goes straight to its tail.
  if (reader.Consume("...")) {
    SelectEmbed embed;
    embed.spread = true;
    ASSIGN_OR_RETURN(auto relation, ReadName(reader, kSelectDelimiters));
    embed.relation = std::move(relation);
    if (auto error = ParseEmbedTail(reader, depth, embed)) return *error;
    return SelectItem{std::move(embed)};
  }

  ASSIGN_OR_RETURN(auto name, ReadName(reader, kSelectDelimiters));
  std::optional<std::string> alias;
  // A single ':' separates alias and name, while '::' is a cast. `writer:author(name)` aliases an
  // embed; `total:price::text` aliases a cast column.
  if (reader.Peek() == ':' && !reader.LookingAt("::")) {
    reader.Advance();
    alias = std::move(name);
    ASSIGN_OR_RETURN(name, ReadName(reader, kSelectDelimiters));
  }

  // '!' or '(' after the name means an embed, except `count()`, which is refused.
  if (reader.Peek() == '!' || reader.Peek() == '(') {
    if (name == "count" && reader.LookingAt("()")) {
      return reader.Error("aggregate functions are not supported");
    }
    SelectEmbed embed;
    embed.alias = std::move(alias);
    embed.relation = std::move(name);
    if (auto error = ParseEmbedTail(reader, depth, embed)) return *error;
    return SelectItem{std::move(embed)};
  }

  SelectColumn column;
  column.alias = std::move(alias);
  column.field.column = std::move(name);
  // The JSON path comes after any alias and before any cast: `data->>k::int`.
  ASSIGN_OR_RETURN(auto path, ReadJsonPath(reader, kSelectDelimiters));
  column.field.json_path = std::move(path);
  if (reader.Consume("::")) {
    ASSIGN_OR_RETURN(auto cast, ReadName(reader, kSelectDelimiters));
    column.cast = std::move(cast);
  }
  // `column.sum()` and friends.
  if (reader.Peek() == '.') return reader.Error("aggregate functions are not supported");
  return SelectItem{std::move(column)};
}

// Items up to the end or a `)`; the caller checks which.
Parsed<std::vector<SelectItem>> ParseSelectList(TextReader& reader, int depth) {
  // The top level is depth 0 and each embed adds one, so nesting past kMaxQueryNesting is refused
  // before it can recurse further.
  if (depth > kMaxQueryNesting) {
    return reader.Error("embeds nest deeper than " + std::to_string(kMaxQueryNesting) + " levels");
  }
  std::vector<SelectItem> items;
  reader.SkipSpaces();
  // An empty value, or `()` after an embed, yields no items.
  if (reader.AtEnd() || reader.Peek() == ')') return items;
  do {
    ASSIGN_OR_RETURN(auto item, ParseSelectItem(reader, depth));
    items.push_back(std::move(item));
    reader.SkipSpaces();
  } while (reader.Consume(","));
  return items;
}

// ---------------------------------------------------------------------------------------------
// Filters and logic trees

struct OperatorSpec {
  std::string_view name;
  FilterOp op;
  bool quantifiable;  // takes (any) / (all)
  bool full_text;     // takes (<config>)
};

// Names are matched exactly. Only eq, gt, gte, lt, lte, like, ilike, match and imatch take
// any/all, and only the four fts operators take a config.
constexpr OperatorSpec kOperators[] = {
    {"eq", FilterOp::kEq, true, false},
    {"neq", FilterOp::kNeq, false, false},
    {"gt", FilterOp::kGt, true, false},
    {"gte", FilterOp::kGte, true, false},
    {"lt", FilterOp::kLt, true, false},
    {"lte", FilterOp::kLte, true, false},
    {"like", FilterOp::kLike, true, false},
    {"ilike", FilterOp::kIlike, true, false},
    {"match", FilterOp::kMatch, true, false},
    {"imatch", FilterOp::kImatch, true, false},
    {"is", FilterOp::kIs, false, false},
    {"isdistinct", FilterOp::kIsDistinct, false, false},
    {"in", FilterOp::kIn, false, false},
    {"cs", FilterOp::kContains, false, false},
    {"cd", FilterOp::kContainedBy, false, false},
    {"ov", FilterOp::kOverlaps, false, false},
    {"sl", FilterOp::kStrictlyLeft, false, false},
    {"sr", FilterOp::kStrictlyRight, false, false},
    {"nxr", FilterOp::kNotExtendRight, false, false},
    {"nxl", FilterOp::kNotExtendLeft, false, false},
    {"adj", FilterOp::kAdjacent, false, false},
    {"fts", FilterOp::kFts, false, true},
    {"plfts", FilterOp::kPlainFts, false, true},
    {"phfts", FilterOp::kPhraseFts, false, true},
    {"wfts", FilterOp::kWebFts, false, true},
};

const OperatorSpec* FindOperator(std::string_view name) {
  for (const auto& entry : kOperators) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Compared after ASCII lowercasing, so `is.NULL` is accepted.
constexpr std::string_view kIsValues[] = {"null", "true", "false", "unknown"};

// `(a,"b,c",d)` (for `in`) or `{a,b}` (for `(any)`/`(all)`): elements separated by ",", an element
// double-quoted when it holds a separator or bracket. A quote that does not close right before a
// separator or the closing bracket is literal text: the client sends `"` inside elements as is.
Parsed<std::vector<std::string>> ReadList(TextReader& reader, char open, char close) {
  if (!reader.Consume(std::string_view(&open, 1))) {
    return reader.ErrorExpecting("\"" + std::string(1, open) + "\"");
  }
  std::vector<std::string> elements;
  // `()` or `{}` gives an empty list.
  if (reader.Consume(std::string_view(&close, 1))) return elements;
  const char delimiter_chars[] = {',', close};
  const std::string_view delimiters(delimiter_chars, 2);
  do {
    const std::size_t start = reader.position();
    if (reader.Peek() == '"') {
      auto quoted = ReadQuoted(reader);
      // A quoted element counts only when a separator or the closing bracket follows right away;
      // otherwise the reader rewinds and the quote stays literal. `("a,b",c)` gives "a,b" and "c".
      if (quoted.ok() && !reader.AtEnd() &&
          delimiters.find(reader.Peek()) != std::string_view::npos) {
        elements.push_back(std::move(quoted).value());
        // In a do-while, continue jumps to the condition, so the separator is still consumed.
        continue;
      }
      reader.Rewind(start);
    }
    // Unquoted elements may be empty: `(a,,b)` has an empty middle element.
    elements.emplace_back(reader.ReadUntilAny(delimiters));
  } while (reader.Consume(","));
  if (!reader.Consume(std::string_view(&close, 1))) {
    return reader.ErrorExpecting("\",\" or \"" + std::string(1, close) + "\"");
  }
  return elements;
}

// A value inside a logic tree ends at the next "," or ")". To hold those it may be double-quoted
// (the quotes are removed) or contain `{…}` array or JSON literals (kept as sent).
Parsed<std::string> ReadTreeValue(TextReader& reader) {
  // Like ReadList, a quoted value counts only when ',' or ')' follows it; otherwise the quotes
  // stay in the text.
  const std::size_t start = reader.position();
  if (reader.Peek() == '"') {
    auto quoted = ReadQuoted(reader);
    if (quoted.ok() && (reader.Peek() == ',' || reader.Peek() == ')')) return quoted;
    reader.Rewind(start);
  }
  // Outside braces, the value ends at the first ',' or ')', or at the end.
  while (!reader.AtEnd() && reader.Peek() != ',' && reader.Peek() != ')') {
    if (reader.Peek() != '{') {
      reader.Advance();
      continue;
    }
    // Braces are counted, with quoted runs skipped and backslashes inside them escaping the next
    // byte. `cs.{a,b}` and `{"k":"a,b"}` therefore keep their commas.
    const std::size_t brace = reader.position();
    int open_braces = 0;
    bool in_quotes = false;
    do {
      const char c = reader.Take();
      if (in_quotes && c == '\\' && !reader.AtEnd()) {
        reader.Advance();
      } else if (c == '"') {
        in_quotes = !in_quotes;
      } else if (!in_quotes) {
        open_braces += c == '{' ? 1 : c == '}' ? -1 : 0;
      }
    } while (open_braces > 0 && !reader.AtEnd());
    // Reported at the opening brace, for example in `cs.{a,b`.
    if (open_braces > 0) return SyntaxError{brace, "unterminated \"{\""};
  }
  // The value keeps its braces and quotes exactly as sent.
  return std::string(reader.Slice(start));
}

// Where a filter's value ends.
enum class ValueExtent { kWholeParameter, kTreeElement };

// `[not.]op[(modifier)].value`; the caller fills in the field.
Parsed<Filter> ParseOperation(TextReader& reader, ValueExtent extent) {
  Filter filter;
  // Only one `not.` is taken; `not.not.eq.1` reads "not" as an unknown operator.
  filter.negated = reader.Consume("not.");
  const std::string_view name = reader.ReadUntilAny(".(,)");
  const OperatorSpec* found = FindOperator(name);
  if (found == nullptr) {
    return reader.Error(name.empty() ? "expected an operator"
                                     : "unknown operator \"" + std::string(name) + "\"");
  }
  filter.op = found->op;

  // The modifier is `any`/`all` for quantifiable operators, or a non-blank config for full-text
  // ones (`fts(english).cat`). Anything else, such as `neq(any)`, errors at the '('.
  if (reader.Peek() == '(') {
    const std::size_t start = reader.position();
    reader.Advance();
    const std::string_view modifier = reader.ReadUntilAny(")");
    if (!reader.Consume(")")) return reader.ErrorExpecting("\")\"");
    if (found->quantifiable && (modifier == "any" || modifier == "all")) {
      filter.quantifier = modifier == "any" ? Quantifier::kAny : Quantifier::kAll;
    } else if (found->full_text && !Trim(modifier).empty()) {
      filter.fts_config = std::string(Trim(modifier));
    } else {
      return SyntaxError{start, "operator \"" + std::string(name) + "\" takes no modifier \"" +
                                    std::string(modifier) + "\""};
    }
  }
  // A value is always introduced by '.', even an empty one: `eq.` compares with "".
  if (!reader.Consume(".")) return reader.ErrorExpecting("\".\" and a value");

  const std::size_t value_start = reader.position();
  // `in` and quantified operators read a list: `in.(1,2)` gives the list 1, 2, with value "(1,2)"
  // kept raw.
  if (filter.op == FilterOp::kIn || filter.quantifier != Quantifier::kNone) {
    const bool is_in = filter.op == FilterOp::kIn;
    ASSIGN_OR_RETURN(auto list, ReadList(reader, is_in ? '(' : '{', is_in ? ')' : '}'));
    filter.list = std::move(list);
    filter.value = std::string(reader.Slice(value_start));
  } else if (extent == ValueExtent::kWholeParameter) {
    // Takes the rest as is, so `eq.a,b)` compares with "a,b)".
    filter.value = std::string(reader.ReadRest());
  } else {
    ASSIGN_OR_RETURN(auto value, ReadTreeValue(reader));
    filter.value = std::move(value);
  }

  // Only `is` values are lowercased, then checked against the four allowed words.
  if (filter.op == FilterOp::kIs) {
    filter.value = AsciiLower(filter.value);
    if (std::find(std::begin(kIsValues), std::end(kIsValues), filter.value) ==
        std::end(kIsValues)) {
      return SyntaxError{value_start, "\"is\" takes null, true, false or unknown"};
    }
  }
  return filter;
}

struct NestedTreeStart {
  // Matching includes the '(', so a column named `or` followed by `.eq.1` is read as a field, not
  // a tree.
  std::string_view text;  // including the "("
  bool is_or;
  bool negated;
};

constexpr NestedTreeStart kNestedTreeStarts[] = {
    {"and(", false, false},
    {"or(", true, false},
    {"not.and(", false, true},
    {"not.or(", true, true},
};

Parsed<Condition> ParseTreeCondition(TextReader& reader, int depth);

// `(cond,cond,…)`, the part after `or=`, `and=`, `and`, `or`, `not.and` or `not.or`.
Parsed<LogicTree> ParseLogicTree(TextReader& reader, bool is_or, bool negated, int depth) {
  if (depth > kMaxQueryNesting) {
    return reader.Error("logic trees nest deeper than " + std::to_string(kMaxQueryNesting) +
                        " levels");
  }
  LogicTree tree;
  tree.is_or = is_or;
  tree.negated = negated;
  // A tree needs at least one condition; `()` fails on its first one.
  if (!reader.Consume("(")) return reader.ErrorExpecting("\"(\"");
  do {
    ASSIGN_OR_RETURN(auto condition, ParseTreeCondition(reader, depth));
    tree.children.push_back(std::move(condition));
  } while (reader.Consume(","));
  if (!reader.Consume(")")) return reader.ErrorExpecting("\",\" or \")\"");
  return tree;
}

// `field.[not.]op.value`, or a nested tree.
Parsed<Condition> ParseTreeCondition(TextReader& reader, int depth) {
  for (const auto& start : kNestedTreeStarts) {
    if (!reader.LookingAt(start.text)) continue;
    // Everything but the '(' is consumed, since ParseLogicTree expects to read the '(' itself.
    reader.Consume(start.text.substr(0, start.text.size() - 1));
    ASSIGN_OR_RETURN(auto tree, ParseLogicTree(reader, start.is_or, start.negated, depth + 1));
    return Condition{std::move(tree)};
  }
  // The field ends at '.', ',', '(' or ')', or where "->" starts a JSON path.
  ASSIGN_OR_RETURN(auto field, ReadField(reader, kFieldDelimiters));
  if (!reader.Consume(".")) return reader.ErrorExpecting("\".\" and an operator");
  ASSIGN_OR_RETURN(auto filter, ParseOperation(reader, ValueExtent::kTreeElement));
  filter.field = std::move(field);
  return Condition{std::move(filter)};
}

// ---------------------------------------------------------------------------------------------
// `order`

// `field[.asc|.desc][.nullsfirst|.nullslast]` where field is `column[->path]` or
// `relation(column[->path])`.
Parsed<OrderTerm> ParseOrderTerm(TextReader& reader) {
  // A name followed by '(' orders by a column of an embedded relation: `author(name).desc`.
  OrderTerm term;
  ASSIGN_OR_RETURN(auto name, ReadName(reader, kFieldDelimiters));
  if (reader.Consume("(")) {
    term.relation = std::move(name);
    ASSIGN_OR_RETURN(auto field, ReadField(reader, kFieldDelimiters));
    term.field = std::move(field);
    if (!reader.Consume(")")) return reader.ErrorExpecting("\")\"");
  } else {
    term.field.column = std::move(name);
    ASSIGN_OR_RETURN(auto path, ReadJsonPath(reader, kFieldDelimiters));
    term.field.json_path = std::move(path);
  }

  bool direction_given = false;
  // Each word is checked as it is read. A second direction, a second nulls word, or an unknown
  // word such as `title.up` errors at that word's start.
  while (reader.Consume(".")) {
    const std::size_t start = reader.position();
    // A word ends at '.' or at the ',' that begins the next term.
    const std::string_view word = reader.ReadUntilAny(".,");
    if ((word == "asc" || word == "desc") && !direction_given && !term.nulls_first) {
      term.descending = word == "desc";
      direction_given = true;
    } else if ((word == "nullsfirst" || word == "nullslast") && !term.nulls_first) {
      term.nulls_first = word == "nullsfirst";
    } else {
      return SyntaxError{start, "expected asc or desc, then nullsfirst or nullslast"};
    }
  }
  return term;
}

Parsed<std::vector<OrderTerm>> ParseOrder(TextReader& reader) {
  std::vector<OrderTerm> terms;
  do {
    ASSIGN_OR_RETURN(auto term, ParseOrderTerm(reader));
    terms.push_back(std::move(term));
  } while (reader.Consume(","));
  return terms;
}

// ---------------------------------------------------------------------------------------------
// The query string

ApiError QueryError(std::string message, std::optional<std::string> details = std::nullopt) {
  return ApiError{"PGRST100", std::move(message), std::move(details), std::nullopt};
}

// The shape PostgREST gives its parse errors: `"failed to parse filter (eqq.1)" (line 1,
// column 4)`, with the reason in details. Columns count characters, not bytes.
ApiError SyntaxApiError(std::string_view what, std::string_view text, const SyntaxError& error) {
  std::size_t line = 1;
  std::size_t column = 1;
  // Columns count characters by skipping UTF-8 continuation bytes (10xxxxxx). In `eqq.1` the
  // operator error sits at byte 3, giving column 4; in `é.x` byte 2 is column 2.
  for (std::size_t i = 0; i < error.position && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return QueryError("\"failed to parse " + std::string(what) + " (" + std::string(text) +
                        ")\" (line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ")",
                    error.reason);
}

// Runs `parse` over the whole of `text`; text left over is an error.
template <typename T, typename Parse>
Parsed<T> ParseWhole(std::string_view text, Parse parse) {
  TextReader reader(text);
  Parsed<T> result = parse(reader);
  // Text left unread, as in `select=a)`, is reported at the first unread character.
  if (result.ok() && !reader.AtEnd()) return reader.Unexpected();
  return result;
}

// A key split on dots: the embed path, then the column (with its JSON path) or a reserved word.
struct KeyPath {
  std::vector<std::string> segments;  // never empty
  std::vector<JsonPathStep> json_path;
};

// `author.books.title` gives three segments. A quoted segment may hold dots, and a JSON path may
// only follow the last segment.
Parsed<KeyPath> ReadKeyPath(TextReader& reader) {
  KeyPath key;
  do {
    ASSIGN_OR_RETURN(auto segment, ReadName(reader, kKeyDelimiters));
    key.segments.push_back(std::move(segment));
  } while (reader.Consume("."));
  ASSIGN_OR_RETURN(auto path, ReadJsonPath(reader, kKeyDelimiters));
  key.json_path = std::move(path);
  return key;
}

enum class ReservedKind { kSelect, kColumns, kOnConflict, kOrder, kLimit, kOffset, kOr, kAnd };

struct ReservedName {
  std::string_view name;
  ReservedKind kind;
  // When set, the word counts as reserved only without a scope; `author.select` is a filter on a
  // column named select.
  bool top_level_only;
};

constexpr ReservedName kReservedNames[] = {
    {"select", ReservedKind::kSelect, true},
    {"columns", ReservedKind::kColumns, true},
    {"on_conflict", ReservedKind::kOnConflict, true},
    {"order", ReservedKind::kOrder, false},
    {"limit", ReservedKind::kLimit, false},
    {"offset", ReservedKind::kOffset, false},
    {"or", ReservedKind::kOr, false},
    {"and", ReservedKind::kAnd, false},
};

struct ReservedKey {
  ReservedKind kind;
  ScopePath scope;
  bool negated = false;  // `not.or`, `not.and`
};

std::optional<ReservedKey> FindReservedKey(const KeyPath& key) {
  // A key with a JSON path is never reserved, so `order->x` is a filter.
  if (!key.json_path.empty()) return std::nullopt;
  // All segments but the last form the embed scope; ReadKeyPath never yields an empty list.
  ScopePath scope(key.segments.begin(), key.segments.end() - 1);
  for (const auto& reserved : kReservedNames) {
    if (reserved.name != key.segments.back()) continue;
    if (reserved.top_level_only && !scope.empty()) return std::nullopt;
    const bool is_tree = reserved.kind == ReservedKind::kOr || reserved.kind == ReservedKind::kAnd;
    // A trailing `not` segment negates a tree: `author.not.or` is a negated `or` in scope author.
    const bool negated = is_tree && !scope.empty() && scope.back() == "not";
    if (negated) scope.pop_back();
    return ReservedKey{reserved.kind, std::move(scope), negated};
  }
  return std::nullopt;
}

// Applies decoded parameters, one at a time, to the request it builds.
class QueryRequestBuilder {
 public:
  explicit QueryRequestBuilder(const std::set<std::string>& rpc_arg_names)
      : rpc_arg_names_(rpc_arg_names) {
    // Creates the root scope up front, so it exists even for an empty query.
    request_.scopes[{}];
  }

  std::optional<ApiError> Apply(const std::string& key, const std::string& value) {
    // Reserved words win over rpc arguments, which win over filters. The argument check uses the
    // decoded key as is, so an argument name that fails key parsing still reaches the procedure.
    auto key_path = ParseWhole<KeyPath>(key, ReadKeyPath);
    if (key_path.ok()) {
      if (auto reserved = FindReservedKey(*key_path)) return ApplyReserved(*reserved, key, value);
    }
    if (rpc_arg_names_.contains(key)) {
      request_.rpc_args.emplace_back(key, value);
      return std::nullopt;
    }
    // Only keys that are neither reserved nor arguments have their syntax errors reported.
    if (!key_path.ok()) return SyntaxApiError("tree path", key, key_path.error());
    return ApplyFilter(std::move(key_path).value(), value);
  }

  QueryRequest TakeRequest() { return std::move(request_); }

 private:
  std::optional<ApiError> ApplyFilter(KeyPath key, const std::string& value) {
    auto filter = ParseWhole<Filter>(value, [](TextReader& reader) {
      return ParseOperation(reader, ValueExtent::kWholeParameter);
    });
    if (!filter.ok()) return SyntaxApiError("filter", value, filter.error());
    // The last segment is the column and the rest is the scope: `author.name=eq.X` filters name in
    // scope author.
    filter->field = FieldRef{std::move(key.segments.back()), std::move(key.json_path)};
    key.segments.pop_back();
    // operator[] creates the scope on first use.
    request_.scopes[key.segments].conditions.push_back(Condition{std::move(filter).value()});
    return std::nullopt;
  }

  std::optional<ApiError> ApplyReserved(const ReservedKey& reserved, const std::string& key,
                                        const std::string& value) {
    // Top-level-only words always have the root scope, which the constructor created.
    Scope& scope = request_.scopes[reserved.scope];
    switch (reserved.kind) {
      case ReservedKind::kSelect: {
        // select, columns, on_conflict, limit and offset may appear once; order and logic trees
        // accumulate.
        if (request_.select) return GivenTwice(key);
        auto select = ParseWhole<std::vector<SelectItem>>(
            value, [](TextReader& reader) { return ParseSelectList(reader, 0); });
        if (!select.ok()) return SyntaxApiError("select parameter", value, select.error());
        request_.select = std::move(select).value();
        return std::nullopt;
      }
      case ReservedKind::kColumns:
      case ReservedKind::kOnConflict: {
        const bool is_columns = reserved.kind == ReservedKind::kColumns;
        auto& target = is_columns ? request_.columns : request_.on_conflict;
        if (target) return GivenTwice(key);
        auto names = ParseWhole<std::vector<std::string>>(value, ReadNameList);
        if (!names.ok()) return SyntaxApiError(key + " parameter", value, names.error());
        target = std::move(names).value();
        return std::nullopt;
      }
      case ReservedKind::kOrder: {
        auto terms = ParseWhole<std::vector<OrderTerm>>(value, ParseOrder);
        if (!terms.ok()) return SyntaxApiError("order", value, terms.error());
        // A repeated `order` appends its terms after earlier ones.
        for (auto& term : *terms) scope.order.push_back(std::move(term));
        return std::nullopt;
      }
      case ReservedKind::kLimit:
      case ReservedKind::kOffset: {
        const bool is_limit = reserved.kind == ReservedKind::kLimit;
        auto& target = is_limit ? scope.limit : scope.offset;
        if (target) return GivenTwice(key);
        // Invalid input, such as `limit=-1`, leaves the target empty, and the error is then
        // reported at column 1.
        target = ParseNonNegativeInteger(value);
        if (!target) {
          return SyntaxApiError(is_limit ? "limit parameter" : "offset parameter", value,
                                {0, "expected a non-negative integer"});
        }
        return std::nullopt;
      }
      case ReservedKind::kOr:
      case ReservedKind::kAnd: {
        const bool is_or = reserved.kind == ReservedKind::kOr;
        auto tree = ParseWhole<LogicTree>(value, [&](TextReader& reader) {
          return ParseLogicTree(reader, is_or, reserved.negated, 0);
        });
        if (!tree.ok()) return SyntaxApiError("logic tree", value, tree.error());
        // The whole tree becomes one condition of the scope, alongside its plain filters.
        scope.conditions.push_back(Condition{std::move(tree).value()});
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  static ApiError GivenTwice(const std::string& key) {
    return QueryError("query parameter \"" + key + "\" is given more than once");
  }

  // A reference, so the set must outlive the builder; ParseQueryString keeps both inside one call.
  const std::set<std::string>& rpc_arg_names_;
  QueryRequest request_;
};

// `+` is a space, then `%XX` escapes; the result must be UTF-8.
// The error names the parameter by number: its text cannot be shown when it is not UTF-8.
Result<std::string, ApiError> DecodeFormComponent(std::string_view raw, int parameter_number) {
  const auto error = [&](std::string message) {
    return QueryError(std::move(message),
                      "parameter " + std::to_string(parameter_number) + " of the query string");
  };
  // Malformed escapes such as `%zz`, or a truncated `%4`, are refused before decoding.
  const auto checked = boost::urls::make_pct_string_view(raw);
  if (checked.has_error()) return error("invalid percent-encoding in the query string");
  // `+` becomes a space; a literal plus has to be sent as `%2B`.
  std::string decoded = checked->decode(boost::urls::encoding_opts(/*space_as_plus=*/true));
  // Checked after decoding, since an escape such as `%FF` can produce invalid bytes.
  if (!IsValidUtf8(decoded)) return error("the query string is not valid UTF-8");
  return decoded;
}

// ---------------------------------------------------------------------------------------------
// Headers

// Splits on `separator` outside double quotes (media type parameters may be quoted).
std::vector<std::string_view> SplitOutsideQuotes(std::string_view text, char separator) {
  // Quotes simply toggle, with no escapes. Empty parts are kept: "a,,b" gives three parts and ""
  // gives one.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  bool in_quotes = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') in_quotes = !in_quotes;
    if (text[i] == separator && !in_quotes) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// `name=value` with spaces trimmed and the value's double quotes removed; a part without `=` has
// an empty value.
std::pair<std::string_view, std::string_view> SplitNameValue(std::string_view part) {
  const std::size_t equals = part.find('=');
  if (equals == std::string_view::npos) return {Trim(part), {}};
  std::string_view value = Trim(part.substr(equals + 1));
  // Removes only one pair of surrounding quotes.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return {Trim(part.substr(0, equals)), value};
}

struct PreferToken {
  std::string_view name;
  std::string_view value;
  // Captureless lambdas convert to this pointer, so the table can be constexpr.
  void (*apply)(Preferences&);
};

// Name and value must match exactly, case included. Unknown pairs are ignored, and a later token
// for the same setting overrides an earlier one.
constexpr PreferToken kPreferTokens[] = {
    {"return", "minimal",
     [](Preferences& p) {
       p.return_kind = ReturnKind::kMinimal;
       p.return_given = true;
     }},
    {"return", "representation",
     [](Preferences& p) {
       p.return_kind = ReturnKind::kRepresentation;
       p.return_given = true;
     }},
    {"return", "headers-only",
     [](Preferences& p) {
       p.return_kind = ReturnKind::kHeadersOnly;
       p.return_given = true;
     }},
    {"count", "exact", [](Preferences& p) { p.count = CountKind::kExact; }},
    {"count", "planned", [](Preferences& p) { p.count = CountKind::kPlanned; }},
    {"count", "estimated", [](Preferences& p) { p.count = CountKind::kEstimated; }},
    {"resolution", "merge-duplicates",
     [](Preferences& p) { p.resolution = Resolution::kMergeDuplicates; }},
    {"resolution", "ignore-duplicates",
     [](Preferences& p) { p.resolution = Resolution::kIgnoreDuplicates; }},
    {"missing", "default", [](Preferences& p) { p.missing_default = true; }},
    {"missing", "null", [](Preferences& p) { p.missing_default = false; }},
    {"tx", "rollback", [](Preferences& p) { p.rollback = true; }},
    {"tx", "commit", [](Preferences& p) { p.rollback = false; }},
    {"handling", "strict", [](Preferences& p) { p.handling_strict = true; }},
    {"handling", "lenient", [](Preferences& p) { p.handling_strict = false; }},
};

struct MediaType {
  std::string_view name;
  AcceptKind kind;
  // Only the vendor types honour `nulls=stripped`.
  bool honours_stripped_nulls;
};

// Matched exactly against the lowercased range name; any of the three JSON ranges answers a JSON
// array.
constexpr MediaType kMediaTypes[] = {
    {"*/*", AcceptKind::kJsonArray, false},
    {"application/*", AcceptKind::kJsonArray, false},
    {"application/json", AcceptKind::kJsonArray, false},
    {"application/vnd.pgrst.array+json", AcceptKind::kJsonArray, true},
    {"application/vnd.pgrst.array", AcceptKind::kJsonArray, true},
    {"application/vnd.pgrst.object+json", AcceptKind::kSingleObject, true},
    {"application/vnd.pgrst.object", AcceptKind::kSingleObject, true},
    {"text/csv", AcceptKind::kCsv, false},
};

// An RFC 9110 qvalue in thousandths (`0.5` → 500); nullopt when malformed.
std::optional<int> ParseQuality(std::string_view text) {
  // At most five bytes, starting with 0 or 1: "0.5" or "1.000".
  if (text.empty() || (text[0] != '0' && text[0] != '1') || text.size() > 5) return std::nullopt;
  int thousandths = (text[0] - '0') * 1000;
  if (text.size() == 1) return thousandths;
  if (text[1] != '.') return std::nullopt;
  // Each fraction digit scales down: "0.75" gives 700 + 50 = 750. "1.5" gives 1500 and is refused
  // below, while "0." gives 0.
  int scale = 100;
  for (const char digit : text.substr(2)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    thousandths += (digit - '0') * scale;
    scale /= 10;
  }
  if (thousandths > 1000) return std::nullopt;
  return thousandths;
}

// A tree counts itself and its children, recursively: `or=(a.eq.1,b.eq.2)` counts 3.
size_t CountConditions(const std::vector<Condition>& conditions) {
  size_t count = conditions.size();
  for (const Condition& condition : conditions) {
    if (const auto* tree = std::get_if<LogicTree>(&condition.node)) {
      count += CountConditions(tree->children);
    }
  }
  return count;
}

// An embed counts itself plus all its descendants.
size_t CountSelectItems(const std::vector<SelectItem>& items) {
  size_t count = items.size();
  for (const SelectItem& item : items) {
    if (const auto* embed = std::get_if<SelectEmbed>(&item.node)) {
      count += CountSelectItems(embed->children);
    }
  }
  return count;
}

// A request beyond these limits is refused whole: the engines have limits of their own (SQLite's
// expression depth, columns and ORDER BY terms), which would otherwise surface as a server error.
std::optional<ApiError> SizeError(const QueryRequest& request) {
  size_t conditions = 0;
  size_t order_terms = 0;
  // Filters and order terms are summed over every scope, embeds included.
  for (const auto& [path, scope] : request.scopes) {
    conditions += CountConditions(scope.conditions);
    order_terms += scope.order.size();
  }
  const size_t select_items = request.select ? CountSelectItems(*request.select) : 0;
  const struct {
    size_t count;
    size_t limit;
    const char* what;
  } kChecks[] = {{conditions, kMaxQueryConditions, "filters"},
                 {order_terms, kMaxQueryOrderTerms, "order terms"},
                 {select_items, kMaxQuerySelectItems, "selected items"}};
  // Only the first limit exceeded is reported.
  for (const auto& check : kChecks) {
    if (check.count > check.limit) {
      return QueryError("Too many " + std::string(check.what) + " in the query",
                        std::to_string(check.count) + " given, at most " +
                            std::to_string(check.limit) + " accepted");
    }
  }
  return std::nullopt;
}

}  // namespace

Result<QueryRequest, ApiError> ParseQueryString(std::string_view raw_query,
                                                const std::set<std::string>& rpc_arg_names) {
  QueryRequestBuilder builder(rpc_arg_names);
  int parameter_number = 0;
  // `<=` lets the last parameter through. Empty segments from `&&` or from a leading or trailing
  // `&` are skipped and get no number.
  for (std::size_t start = 0; start <= raw_query.size();) {
    std::size_t end = raw_query.find('&', start);
    if (end == std::string_view::npos) end = raw_query.size();
    const std::string_view parameter = raw_query.substr(start, end - start);
    start = end + 1;
    if (parameter.empty()) continue;

    ++parameter_number;
    // A parameter without '=' has an empty value, so `?select` gives an empty select list.
    const std::size_t equals = parameter.find('=');
    const std::string_view raw_key = parameter.substr(0, equals);
    const std::string_view raw_value =
        equals == std::string_view::npos ? std::string_view() : parameter.substr(equals + 1);
    // Splitting happens before decoding, so an encoded `%26` or `%3D` stays inside its key or
    // value.
    ASSIGN_OR_RETURN(auto key, DecodeFormComponent(raw_key, parameter_number));
    ASSIGN_OR_RETURN(auto value, DecodeFormComponent(raw_value, parameter_number));
    // The first failing parameter ends the parse.
    if (auto error = builder.Apply(key, value)) return *error;
  }
  QueryRequest request = builder.TakeRequest();
  // Limits apply to the finished request, because filters and order terms accumulate across
  // parameters.
  if (auto error = SizeError(request)) return *error;
  return request;
}

Preferences ParsePrefer(std::string_view header) {
  Preferences preferences;
  for (const std::string_view token : SplitOutsideQuotes(header, ',')) {
    const auto [name, value] = SplitNameValue(token);
    // A max-affected value that is not plain digits is ignored.
    if (name == "max-affected") {
      if (const auto limit = ParseNonNegativeInteger(value)) preferences.max_affected = *limit;
      continue;
    }
    for (const auto& known : kPreferTokens) {
      // Every matching table entry is applied in order, so a later token overrides an earlier one.
      if (known.name == name && known.value == value) known.apply(preferences);
    }
  }
  return preferences;
}

AcceptSpec ParseAccept(std::string_view header) {
  AcceptSpec best;
  best.kind = AcceptKind::kUnsupported;
  best.raw = std::string(header);
  // A missing or blank header means a JSON array.
  if (Trim(header).empty()) {
    best.kind = AcceptKind::kJsonArray;
    return best;
  }
  // Starts at 0, so ranges with q=0 are never chosen, and a later range of equal quality does not
  // replace an earlier one.
  int best_quality = 0;
  for (const std::string_view range : SplitOutsideQuotes(header, ',')) {
    const std::vector<std::string_view> parts = SplitOutsideQuotes(range, ';');
    const std::string name = AsciiLower(Trim(parts.front()));
    int quality = 1000;
    bool nulls_stripped = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const auto [parameter, value] = SplitNameValue(parts[i]);
      const std::string parameter_name = AsciiLower(parameter);
      if (parameter_name == "q") {
        // A malformed q counts as 1000, the same as none.
        quality = ParseQuality(value).value_or(1000);
      } else if (parameter_name == "nulls") {
        nulls_stripped = AsciiLower(value) == "stripped";
      }
    }
    // An unsupported range does not raise best_quality. In `text/html, application/json;q=0.5` the
    // html range matches nothing, and json is then chosen at 500.
    if (quality <= best_quality) continue;
    for (const auto& type : kMediaTypes) {
      if (type.name != name) continue;
      best.kind = type.kind;
      // `nulls=stripped` has effect only with the vendor media types.
      best.strip_nulls = nulls_stripped && type.honours_stripped_nulls;
      best_quality = quality;
    }
  }
  // When nothing matched, the kind stays kUnsupported, with the header kept in `raw`.
  return best;
}

}  // namespace lumeric::rest
