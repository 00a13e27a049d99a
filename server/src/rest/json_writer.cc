/*
 * Turns text cells into JSON text by column type, optionally applying a cast modelled on
 * PostgreSQL's conversions, then assembles rows into a JSON array or CSV. CellJson is the entry
 * point: a null cell is always "null", a cast goes to Cast, and otherwise Uncast writes the cell's
 * natural JSON. Cast handles the text, integer, numeric, boolean and jsonb targets and falls back
 * to Uncast for any other target. jsonb and array cells pass through canonical JSON, so key order
 * and number form do not depend on the engine. Csv reads the same JsonObject rows back and unwraps
 * JSON strings into raw text.
 */
#include "rest/json_writer.h"

#include <cmath>
#include <cstdlib>

#include "common/json_text.h"
#include "common/utf8.h"
#include "store/json_canonical.h"
#include "store/value_codec.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

// Only these three spellings count as true; every other text, "false" and "f" included, reads as
// false.
bool IsTrue(const std::string& text) { return text == "true" || text == "t" || text == "1"; }

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(const std::string& text) {
  // digits() advances i over a run of digits and reports whether it consumed at least one; e.g.
  // "-0.5e+3" consumes '-', '0', ".5", "e+3" and ends at the text's end, so it is accepted.
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // A leading zero ends the integer part, so "01" stops at i = 1 and fails the final end check.
  if (i < text.size() && text[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  // Trailing text fails, e.g. "1x"; an empty string already failed above because it has no digit.
  return i == text.size();
}

Result<std::string, ApiError> StringJson(const std::string& text) {
  // Text that is not valid UTF-8 is refused with PostgreSQL's SQLSTATE and wording rather than
  // being escaped.
  if (!IsValidUtf8(text)) {
    return ApiError{"22021", "invalid byte sequence for encoding \"UTF8\"", std::nullopt,
                    std::nullopt};
  }
  std::string out;
  AppendJsonString(text, out);
  return out;
}

Result<std::string, ApiError> JsonOf(const std::string& text, ColumnType type,
                                     const store::JsonStyle& style) {
  // Array columns are read through ArrayValue, which the tests show accepts both a JSON array and
  // a PostgreSQL literal such as "{}"; any parse failure is reported as invalid jsonb input,
  // whatever the column type.
  const auto value = store::IsArrayType(type) ? store::ArrayValue(text) : store::ParseJson(text);
  if (!value) return store::InvalidInput(ColumnType::kJsonb, text);
  std::string out;
  store::AppendCanonicalJson(*value, out, style);
  return out;
}

// PostgreSQL's text of an array: `{a,"b c",NULL}`.
std::string ArrayLiteral(const std::string& text) {
  const auto value = store::ArrayValue(text);
  if (!value) return text;
  std::string out = "{";
  bool first = true;
  for (const auto& element : value->get_array()) {
    if (!first) out += ',';
    first = false;
    if (element.is_null()) {
      out += "NULL";
      continue;
    }
    const std::string item(element.is_string() ? std::string(element.get_string()) : "");
    // An element is quoted if it is empty, is the word NULL (so it is not read back as a null), or
    // holds a comma, brace, quote, space, backslash, tab or newline.
    const bool quote =
        item.empty() || item == "NULL" || item.find_first_of(",{}\" \\\t\n") != std::string::npos;
    if (!quote) {
      out += item;
      continue;
    }
    out += '"';
    for (const char c : item) {
      // Inside quotes only a quote or a backslash needs a backslash before it.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// Numbers that already match JSON's number grammar are written bare, e.g. "1e+15"; any other
// numeric text becomes a JSON string, so the output stays valid JSON.
Result<std::string, ApiError> Uncast(ColumnType type, const std::string& text, bool strip_nulls) {
  switch (type) {
    case ColumnType::kInteger:
    case ColumnType::kNumeric:
      if (IsJsonNumber(text)) return text;
      return StringJson(text);
    case ColumnType::kBoolean:
      return std::string(IsTrue(text) ? "true" : "false");
    case ColumnType::kJsonb:
    case ColumnType::kTextArray:
    case ColumnType::kUuidArray:
      // strip_nulls matters only here, where canonical JSON is written.
      return JsonOf(text, type, {.strip_null_members = strip_nulls});
    default:
      // uuid, text, timestamptz and any other type are written as JSON strings.
      return StringJson(text);
  }
}

// `type` is the column's own type and `cast` the target, so the same cell text can take different
// paths depending on both.
Result<std::string, ApiError> Cast(ColumnType type, const std::string& text, ColumnType cast) {
  const bool number = type == ColumnType::kInteger || type == ColumnType::kNumeric;
  switch (cast) {
    case ColumnType::kText:
      if (type == ColumnType::kJsonb) {
        // jsonb::text uses the spaced canonical style, e.g. {"b":1,"a":[1,2]} becomes the string
        // "{\"a\": [1, 2], \"b\": 1}".
        auto json = JsonOf(text, type, {.spaced = true});
        if (!json.ok()) return json;
        return StringJson(json.value());
      }
      if (store::IsArrayType(type)) return StringJson(ArrayLiteral(text));
      if (type == ColumnType::kBoolean) return StringJson(IsTrue(text) ? "true" : "false");
      return StringJson(text);
    case ColumnType::kInteger: {
      if (type == ColumnType::kBoolean) return std::string(IsTrue(text) ? "1" : "0");
      if (number || type == ColumnType::kText || type == ColumnType::kJsonb) {
        // numeric → integer rounds half away from zero, as PostgreSQL does.
        const auto numeric = store::CanonicalFromText(ColumnType::kNumeric, text);
        if (numeric.ok()) {
          // std::round rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; the
          // result is checked again by the integer codec.
          const double rounded = std::round(std::strtod(numeric->c_str(), nullptr));
          const auto integer = store::CanonicalFromText(
              ColumnType::kInteger, std::to_string(static_cast<int64_t>(rounded)));
          // A result whose magnitude reaches 1e18, or one the integer codec refuses, is reported
          // as out of range.
          if (integer.ok() && std::fabs(rounded) < 1e18) return integer.value();
          return ApiError{"22003", "integer out of range", std::nullopt, std::nullopt};
        }
      }
      // Any other source type, or text that does not read as numeric, gives invalid integer input.
      return store::InvalidInput(ColumnType::kInteger, text);
    }
    case ColumnType::kNumeric: {
      if (number || type == ColumnType::kText || type == ColumnType::kJsonb) {
        const auto numeric = store::CanonicalFromText(ColumnType::kNumeric, text);
        if (numeric.ok()) {
          std::string out;
          // The value passes through a double, so the result carries at most a double's precision.
          store::AppendCanonicalJson(boost::json::value(std::strtod(numeric->c_str(), nullptr)),
                                     out);
          return out;
        }
      }
      return store::InvalidInput(ColumnType::kNumeric, text);
    }
    case ColumnType::kBoolean: {
      if (type == ColumnType::kBoolean) return std::string(IsTrue(text) ? "true" : "false");
      // For an integer source, every text other than "0" is true.
      if (type == ColumnType::kInteger) return std::string(text != "0" ? "true" : "false");
      const auto boolean = store::CanonicalFromText(ColumnType::kBoolean, text);
      // Text goes through the boolean codec, which the tests show accepts "yes"; numeric, jsonb
      // and array sources are refused.
      if (type == ColumnType::kText && boolean.ok()) return boolean.value();
      return store::InvalidInput(ColumnType::kBoolean, text);
    }
    case ColumnType::kJsonb:
      // Only a text source is parsed as JSON; for any other source, ::jsonb writes the value's
      // plain JSON form.
      if (type == ColumnType::kText) return JsonOf(text, ColumnType::kJsonb, {});
      return Uncast(type, text, false);
    default:
      // Casts to any other target write the cell as if it had no cast.
      return Uncast(type, text, false);
  }
}

}  // namespace

Result<std::string, ApiError> CellJson(ColumnType type, const std::optional<std::string>& cell,
                                       const std::optional<ColumnType>& cast, bool strip_nulls) {
  // A null cell stays null whatever the cast or type.
  if (!cell) return std::string("null");
  if (cast) return Cast(type, *cell, *cast);
  return Uncast(type, *cell, strip_nulls);
}

// Keys are escaped, but each value is inserted verbatim, so member.json must already be valid JSON
// text; stripping drops only top-level members whose text is exactly "null".
void AppendObject(const JsonObject& object, bool strip_nulls, std::string& out) {
  out += '{';
  bool first = true;
  for (const auto& member : object) {
    if (strip_nulls && member.json == "null") continue;
    if (!first) out += ',';
    first = false;
    AppendJsonString(member.key, out);
    out += ':';
    out += member.json;
  }
  out += '}';
}

std::string JsonArray(const std::vector<JsonObject>& rows, bool strip_nulls) {
  std::string out = "[";
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += ',';
    AppendObject(rows[i], strip_nulls, out);
  }
  return out + "]";
}

namespace {

// A field is quoted only if it holds a comma, quote, CR or LF, and a quote inside it is doubled.
void AppendCsvField(const std::string& text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

// The header comes from the first row's keys only, and each later row is written by position, so
// every row is expected to share that key order; no rows gives an empty string with no header.
std::string Csv(const std::vector<JsonObject>& rows) {
  std::string out;
  if (rows.empty()) return out;
  for (size_t i = 0; i < rows.front().size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(rows.front()[i].key, out);
  }
  for (const auto& row : rows) {
    out += '\n';
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) out += ',';
      const std::string& json = row[i].json;
      // A null becomes an empty field.
      if (json == "null") continue;
      // A JSON string is decoded back to its raw text before CSV quoting; numbers, booleans,
      // objects and arrays stay as their JSON text, e.g. {"a":1} becomes "{""a"":1}".
      const auto value = json.front() == '"' ? store::ParseJson(json) : std::nullopt;
      AppendCsvField(value ? std::string(value->get_string()) : json, out);
    }
  }
  return out;
}

}  // namespace lumeric::rest
