// Values of the catalogue's column types as the REST layer moves them: a client's value is checked
// against its column type before any SQL exists (22P02 and friends, worded as PostgreSQL words
// them) and becomes canonical text; canonical text is bound per engine; stored and sent values
// compare by meaning. Knows nothing of tables, rules or statements; binding is text on both
// engines, cast in SQL by schema::ParamExpression.
//
// Canonical text per type: uuid lower-case `8-4-4-4-12`; integer and numeric decimal; boolean
// `true`/`false`; timestamptz `YYYY-MM-DDTHH:MM:SS.mmm+00:00` (UTC); date `YYYY-MM-DD`; jsonb
// canonical JSON (json_canonical.h) spaced as jsonb prints it (`{"a": 1, "b": [2, 3]}`), the text
// both engines store; text[] and uuid[] a canonical JSON array of strings (or null).
#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/api_error.h"
#include "common/status.h"
#include "schema/catalogue.h"

namespace lumeric::store {

// The name of a type as PostgreSQL's input errors spell it (`uuid`, `timestamp with time
// zone`, `json`, `text[]`, …); casts and operator errors use schema::PostgresType.
std::string_view TypeName(schema::ColumnType type);

bool IsArrayType(schema::ColumnType type);
// The element type of text[] / uuid[].
schema::ColumnType ElementType(schema::ColumnType array_type);

// A value written as text (a filter operand, a GET procedure argument; arrays as `{a,"b c"}`).
Result<std::string, ApiError> CanonicalFromText(schema::ColumnType type, std::string_view text);

// A non-null value of a JSON request body. Strings are read as CanonicalFromText reads text;
// numbers, booleans, arrays and objects must suit the type.
Result<std::string, ApiError> CanonicalFromJson(schema::ColumnType type,
                                                const boost::json::value& value);

// Whether two values of `type` mean the same, each either canonical or as an engine returns a
// column's text form (booleans as `t`/`1`, jsonb with spaces, arrays as `{a,b}`, …).
bool SameValue(schema::ColumnType type, const std::optional<std::string>& a,
               const std::optional<std::string>& b);

// Reads a stored or canonical value of text[]/uuid[] (`["a",null]` or `{a,NULL}`) into its
// elements; nothing when it is neither.
std::optional<boost::json::value> ArrayValue(std::string_view text);

// The API error of a value that does not fit its type: 22P02 `invalid input syntax for type
// <type>: "<text>"`.
ApiError InvalidInput(schema::ColumnType type, std::string_view text);

}  // namespace lumeric::store
