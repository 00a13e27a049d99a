/*
 * Turns client values into the canonical text of each column type and compares values by meaning.
 * CanonicalFromText is the hub: it parses per type through the local helpers and returns either
 * canonical text or an ApiError worded in PostgreSQL's style. CanonicalFromJson sends JSON strings
 * back through it and renders every other JSON kind to text first. Array types go through
 * ParseArrayLiteral or a JSON array, then CanonicalArray, which emits a compact JSON array.
 * SameValue reuses these canonical forms, with numeric, jsonb and text handled on their own; the
 * functions keep no state.
 */
#include "store/value_codec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "db/pg_jsonb.h"
#include "schema/ddl.h"
#include "store/json_canonical.h"
#include "store/timestamps.h"

namespace lumeric::store {

using schema::ColumnType;

std::string_view TypeName(ColumnType type) {
  // Input errors spell out these two; every other type keeps its cast name.
  switch (type) {
    case ColumnType::kTimestamptz:
      return "timestamp with time zone";
    case ColumnType::kJsonb:
      return "json";
    default:
      return schema::PostgresType(type);
  }
}

// Only these two types count as arrays; InvalidInput and CanonicalFromJson branch on this.
bool IsArrayType(ColumnType type) {
  return type == ColumnType::kTextArray || type == ColumnType::kUuidArray;
}

// Any type other than kUuidArray, including non-array types, maps to kText.
ColumnType ElementType(ColumnType array_type) {
  return array_type == ColumnType::kUuidArray ? ColumnType::kUuid : ColumnType::kText;
}

// Both messages carry 22P02 and quote the text as given, untrimmed; array types get the array
// wording instead of a type name, e.g. text[] with `a,b` gives `malformed array literal: "a,b"`.
ApiError InvalidInput(ColumnType type, std::string_view text) {
  if (IsArrayType(type)) {
    return {"22P02", "malformed array literal: \"" + std::string(text) + "\"", std::nullopt,
            std::nullopt};
  }
  return {"22P02",
          "invalid input syntax for type " + std::string(TypeName(type)) + ": \"" +
              std::string(text) + "\"",
          std::nullopt, std::nullopt};
}

namespace {

// Casts to unsigned char so bytes above 127 never reach isspace as negative values, which the C
// library leaves undefined.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// `8-4-4-4-12` hex digits, or 32 hex digits without hyphens; any case.
std::optional<std::string> CanonicalUuid(std::string_view text) {
  std::string hex;
  // The 36-character form must have hyphens at exactly 8, 13, 18 and 23 and nowhere else; the hex
  // digits are gathered without them, so both forms meet the same hex check.
  if (text.size() == 36) {
    for (size_t i = 0; i < text.size(); ++i) {
      const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
      if (hyphen_place != (text[i] == '-')) return std::nullopt;
      if (!hyphen_place) hex += text[i];
    }
  } else if (text.size() == 32) {
    hex = text;
  } else {
    return std::nullopt;
  }
  if (!std::all_of(hex.begin(), hex.end(), IsHex)) return std::nullopt;
  // Lower-casing and re-hyphenating give upper case, lower case, hyphenated and bare input one
  // common text.
  hex = Lower(hex);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

// The message always names integer because CanonicalInteger is its only caller.
ApiError OutOfRange(std::string_view text) {
  return {"22003", "value \"" + std::string(text) + "\" is out of range for type integer",
          std::nullopt, std::nullopt};
}

// Only an optional sign and ASCII digits pass the shape check, so `1.5` is 22P02; the value is
// then read as int64 and must fit int32, else 22003, e.g. `2147483648` is out of range and ` +007
// ` becomes `7`.
Result<std::string, ApiError> CanonicalInteger(std::string_view raw) {
  const std::string_view text = Trim(raw);
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return InvalidInput(ColumnType::kInteger, raw);
  }
  int64_t value = 0;
  // std::from_chars takes a leading minus but not a plus, so the plus is stepped over; text cannot
  // be empty here because digits was checked.
  const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  // Digit strings too long for int64 make from_chars report an error, which also ends as 22003
  // rather than 22P02.
  if (result.ec != std::errc() || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    return OutOfRange(raw);
  }
  return std::to_string(value);
}

// `[+-]digits[.digits][e[+-]digits]`, also `.5` and `5.`.
Result<std::string, ApiError> CanonicalNumeric(std::string_view raw) {
  const std::string_view text = Trim(raw);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // digits counts both sides of the point, so `.5` and `5.` pass while a lone `.` or sign does
  // not.
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return InvalidInput(ColumnType::kNumeric, raw);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++exponent;
    if (exponent == 0) return InvalidInput(ColumnType::kNumeric, raw);
  }
  // Anything left over, such as the second point in `1.5.3`, rejects the whole text.
  if (i != text.size()) return InvalidInput(ColumnType::kNumeric, raw);
  // Apart from a dropped plus sign the text stays as written, so `1.50` and `1.5e3` are not
  // normalised and SameValue compares numerics by value.
  return std::string(text.front() == '+' ? text.substr(1) : text);
}

// Exact words after trimming and lower-casing, so `YES` is true and `maybe` is nothing.
std::optional<bool> ParseBoolean(std::string_view raw) {
  const std::string text = Lower(Trim(raw));
  if (text == "t" || text == "true" || text == "y" || text == "yes" || text == "on" ||
      text == "1") {
    return true;
  }
  if (text == "f" || text == "false" || text == "n" || text == "no" || text == "off" ||
      text == "0") {
    return false;
  }
  return std::nullopt;
}

// PostgreSQL refuses NUL in text and jsonb; say so before the database does.
ApiError NulError() {
  return {"22P05", "unsupported Unicode escape sequence", "\\u0000 cannot be converted to text.",
          std::nullopt};
}

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Walks the whole value recursively, object keys included, since a NUL in a key is refused as
// well.
bool JsonHasNul(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::string:
      return HasNul(value.get_string());
    case boost::json::kind::array:
      return std::any_of(value.get_array().begin(), value.get_array().end(), JsonHasNul);
    case boost::json::kind::object:
      return std::any_of(value.get_object().begin(), value.get_object().end(),
                         [](const auto& m) { return HasNul(m.key()) || JsonHasNul(m.value()); });
    default:
      return false;
  }
}

// jsonb's own text, the form both engines store, so that a value written as it is stored passes
// the engine's cast and comparisons with the stored value without being parsed again.
Result<std::string, ApiError> JsonbCanonical(const boost::json::value& value) {
  if (JsonHasNul(value)) return NulError();
  std::string canonical;
  // The spaced option gives jsonb's printed form such as `{"a": 1}`; CanonicalArray and
  // CanonicalFromJson render compactly.
  AppendCanonicalJson(value, canonical, {.spaced = true});
  return canonical;
}

// `{a,"b c",NULL}` → ["a","b c",null]; one dimension only.
std::optional<boost::json::array> ParseArrayLiteral(std::string_view raw) {
  const std::string_view text = Trim(raw);
  // The braces are needed after trimming; `{}` or braces around only whitespace give an empty
  // array.
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  boost::json::array out;
  const std::string_view body = text.substr(1, text.size() - 2);
  if (Trim(body).empty()) return out;
  size_t i = 0;
  while (true) {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    std::string element;
    bool quoted = false;
    // A quoted element runs to the next unescaped quote, a backslash taking the following
    // character literally; an unterminated quote fails the whole literal.
    if (i < body.size() && body[i] == '"') {
      quoted = true;
      ++i;
      while (i < body.size() && body[i] != '"') {
        if (body[i] == '\\' && i + 1 < body.size()) ++i;
        element += body[i++];
      }
      if (i >= body.size()) return std::nullopt;
      ++i;
      while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    } else {
      // An unquoted element stops at a comma and may not hold quotes or braces, which also rejects
      // nested arrays; it is trimmed, and an empty one, as in `{a,,b}`, fails.
      while (i < body.size() && body[i] != ',') {
        if (body[i] == '"' || body[i] == '{' || body[i] == '}') return std::nullopt;
        if (body[i] == '\\' && i + 1 < body.size()) ++i;
        element += body[i++];
      }
      element = std::string(Trim(element));
      if (element.empty()) return std::nullopt;
    }
    // Only an unquoted NULL in any case becomes null, so `{a, "b c" ,NULL,"NULL"}` gives ["a","b
    // c",null,"NULL"].
    if (!quoted && Lower(element) == "null") {
      out.emplace_back(nullptr);
    } else {
      out.emplace_back(element);
    }
    // After each element the walk must be at the end or on a comma; a trailing comma as in `{a,}`
    // leaves an empty element and fails.
    if (i == body.size()) break;
    if (body[i] != ',') return std::nullopt;
    ++i;
  }
  return out;
}

// Nulls stay null, strings are taken as they are, other scalars are rendered as JSON text (`1`
// becomes "1"), and a nested array or object fails with the whole original text; the result is a
// compact JSON array.
Result<std::string, ApiError> CanonicalArray(ColumnType type, const boost::json::array& elements,
                                             std::string_view original) {
  boost::json::array out;
  for (const auto& element : elements) {
    if (element.is_null()) {
      out.emplace_back(nullptr);
      continue;
    }
    std::string text;
    if (element.is_string()) {
      text = std::string(element.get_string());
    } else if (element.is_array() || element.is_object()) {
      return InvalidInput(type, original);
    } else {
      AppendCanonicalJson(element, text);
    }
    // uuid[] elements are trimmed and canonicalised, a bad one reported as a uuid error quoting
    // just that element; text[] elements are only checked for NUL.
    if (type == ColumnType::kUuidArray) {
      const auto uuid = CanonicalUuid(Trim(text));
      if (!uuid) return InvalidInput(ColumnType::kUuid, text);
      text = *uuid;
    } else if (HasNul(text)) {
      return NulError();
    }
    out.emplace_back(text);
  }
  std::string canonical;
  AppendCanonicalJson(out, canonical);
  return canonical;
}

}  // namespace

std::optional<boost::json::value> ArrayValue(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  // A leading `[` commits to JSON, so a parse failure or a non-array gives nothing instead of a
  // retry as a literal.
  if (!trimmed.empty() && trimmed.front() == '[') {
    auto value = ParseJson(trimmed);
    if (value && value->is_array()) return value;
    return std::nullopt;
  }
  auto literal = ParseArrayLiteral(trimmed);
  if (!literal) return std::nullopt;
  return boost::json::value(std::move(*literal));
}

Result<std::string, ApiError> CanonicalFromText(ColumnType type, std::string_view text) {
  switch (type) {
    case ColumnType::kUuid: {
      auto uuid = CanonicalUuid(Trim(text));
      if (!uuid) return InvalidInput(type, text);
      return *uuid;
    }
    // Text is returned untouched, surrounding spaces included, once it has passed the NUL check.
    case ColumnType::kText:
      if (HasNul(text)) return NulError();
      return std::string(text);
    case ColumnType::kInteger:
      return CanonicalInteger(text);
    case ColumnType::kNumeric:
      return CanonicalNumeric(text);
    case ColumnType::kBoolean: {
      const auto value = ParseBoolean(text);
      if (!value) return InvalidInput(type, text);
      return std::string(*value ? "true" : "false");
    }
    case ColumnType::kTimestamptz: {
      // Going through milliseconds folds any offset into UTC and holds the fraction to three
      // digits.
      const auto millis = ParseTimestampMillis(text);
      if (!millis) return InvalidInput(type, text);
      return FormatTimestampMillis(*millis);
    }
    case ColumnType::kDate: {
      auto date = ParseDate(text);
      if (!date) return InvalidInput(type, text);
      return *date;
    }
    case ColumnType::kJsonb: {
      const auto value = ParseJson(text);
      if (!value) return InvalidInput(type, text);
      return JsonbCanonical(*value);
    }
    case ColumnType::kTextArray:
    case ColumnType::kUuidArray: {
      const auto elements = ParseArrayLiteral(text);
      if (!elements) return InvalidInput(type, text);
      return CanonicalArray(type, *elements, text);
    }
  }
  // Reached only for an enum value outside the listed cases.
  return InvalidInput(type, text);
}

Result<std::string, ApiError> CanonicalFromJson(ColumnType type, const boost::json::value& value) {
  // jsonb takes the JSON value itself, so a JSON string stays a JSON string; for every other type
  // a string is read as text and other kinds are first rendered as compact canonical JSON.
  if (type == ColumnType::kJsonb) return JsonbCanonical(value);
  if (value.is_string()) return CanonicalFromText(type, value.get_string());
  std::string text;
  AppendCanonicalJson(value, text);
  switch (value.kind()) {
    case boost::json::kind::bool_:
      // Booleans suit only boolean and text; numbers are never read as booleans, so `1` for a
      // boolean column is 22P02.
      if (type == ColumnType::kBoolean || type == ColumnType::kText) return text;
      return InvalidInput(type, text);
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
      // Numbers are re-read as text, so 5.5 fails integer on its point while text keeps the
      // rendered number.
      if (type == ColumnType::kInteger || type == ColumnType::kNumeric ||
          type == ColumnType::kText) {
        return CanonicalFromText(type, text);
      }
      return InvalidInput(type, text);
    case boost::json::kind::array:
      if (IsArrayType(type)) return CanonicalArray(type, value.get_array(), text);
      if (type == ColumnType::kText) return text;
      return InvalidInput(type, text);
    case boost::json::kind::object:
      // An object kept in a text column takes its canonical JSON, e.g. `{"b":1,"a":2}` becomes
      // `{"a":2,"b":1}`.
      if (type == ColumnType::kText) return text;
      return InvalidInput(type, text);
    // JSON null lands here and fails like any unsuitable kind.
    default:
      return InvalidInput(type, text);
  }
}

bool SameValue(ColumnType type, const std::optional<std::string>& a,
               const std::optional<std::string>& b) {
  // Two nulls match and a null never matches a value; identical text matches for every type before
  // any parsing.
  if (!a || !b) return !a && !b;
  if (*a == *b) return true;
  switch (type) {
    case ColumnType::kUuid:
    case ColumnType::kBoolean:
    case ColumnType::kTimestamptz:
    case ColumnType::kDate:
    // These compare by canonical form, so `t` and `true` both become `true`; text that fails to
    // parse on either side counts as different.
    case ColumnType::kInteger: {
      const auto left = CanonicalFromText(type, *a);
      const auto right = CanonicalFromText(type, *b);
      return left.ok() && right.ok() && left.value() == right.value();
    }
    case ColumnType::kNumeric:
      // Numeric compares as doubles: `1.50` and `1.5` both read as 1.5.
      return std::strtod(a->c_str(), nullptr) == std::strtod(b->c_str(), nullptr);
    case ColumnType::kJsonb: {
      // Both sides are nearly always in jsonb's own text (a body's value and a stored one), where
      // different texts are different values; a 5 KB section need not be parsed twice.
      if (db::pg::IsJsonbText(*a) && db::pg::IsJsonbText(*b)) return false;
      // Otherwise both sides are reparsed into canonical JSON; text that does not parse on either
      // side counts as different.
      const auto left = CanonicalJson(*a);
      const auto right = CanonicalJson(*b);
      return left && right && *left == *right;
    }
    case ColumnType::kTextArray:
    case ColumnType::kUuidArray: {
      // Each side may be a literal or canonical JSON; both are read and canonicalised per element,
      // so order and nulls matter, e.g. `{a,b}` equals ["a","b"] but not ["b","a"].
      const auto left = ArrayValue(*a);
      const auto right = ArrayValue(*b);
      if (!left || !right) return false;
      const auto canonical_left = CanonicalArray(type, left->get_array(), *a);
      const auto canonical_right = CanonicalArray(type, right->get_array(), *b);
      return canonical_left.ok() && canonical_right.ok() &&
             canonical_left.value() == canonical_right.value();
    }
    // Text matches only byte for byte, which the equality check above already decided.
    case ColumnType::kText:
      return false;
  }
  return false;
}

}  // namespace lumeric::store
