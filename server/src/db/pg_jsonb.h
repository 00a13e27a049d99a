// PostgreSQL's jsonb, for the SQLite engine: reads JSON text as jsonb does (strict JSON, a repeated
// key keeps its last value, numbers as numeric), writes the text jsonb shows, and decides
// containment as `@>` does. Knows nothing of SQLite or columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"

namespace lumeric::db::pg {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;                 // kNumber: as numeric prints it; kString: the decoded string
  std::vector<JsonValue> elements;  // kArray
  std::vector<JsonMember> members;  // kObject: keys unique, in jsonb's order
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// 22P02 for text that is not JSON, 22P05 for \u0000, 22021 for bytes that are not UTF-8.
Result<JsonValue, DbError> ParseJsonb(std::string_view text);

// jsonb's text: `{"a": 1, "b": [true, null]}`.
std::string JsonbText(const JsonValue& value);

// True when `text` is jsonb's own text of its value with each number in its one shortest form (no
// trailing fraction zeros, no exponent): then JsonbText(ParseJsonb(text)) is `text`, and two such
// texts are equal exactly when their values are. It errs only towards false: `1.50`, keys with
// escapes and deep nesting are refused although jsonb may print them so. A linear scan that
// allocates nothing, for values that are nearly always stored as they arrive.
bool IsJsonbText(std::string_view text);

// `container @> contained`.
bool JsonbContains(const JsonValue& container, const JsonValue& contained);

}  // namespace lumeric::db::pg
