// The one textual form of a JSON value that both engines store and every answer carries: compact,
// object keys in the order PostgreSQL's jsonb keeps them (shorter keys first, then bytewise; a
// repeated key keeps its last value), numbers in their shortest round-trip form. Parsing checks
// that strings are valid UTF-8. Knows nothing of columns or SQL.
#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumeric::store {

// Parses JSON text. Nothing for malformed JSON, invalid UTF-8, or a number outside the range
// of a double.
std::optional<boost::json::value> ParseJson(std::string_view text);

// Variations of the canonical form for what answers may ask for.
struct JsonStyle {
  bool strip_null_members = false;  // `nulls=stripped`: object members whose value is null go
  bool spaced = false;              // jsonb's own text (`{"a": 1, "b": [2, 3]}`), for `::text`
};

// Appends `value` in canonical form.
void AppendCanonicalJson(const boost::json::value& value, std::string& out,
                         const JsonStyle& style = {});

// `["a","b"]`: a JSON array of strings.
std::string JsonStringArray(const std::vector<std::string>& values);

// Re-serialises JSON text in canonical form; nothing when the text is not valid JSON.
std::optional<std::string> CanonicalJson(std::string_view text);

}  // namespace lumeric::store
