// The last stage of the REST engine: typed JSON (or CSV) from text cells whose type the catalogue
// knows. uuid, text and date become strings; integer and numeric numbers; boolean true/false;
// timestamptz `YYYY-MM-DDTHH:MM:SS.mmm+00:00` strings; jsonb and arrays JSON in canonical form
// (json_canonical.h), so both engines give identical bytes. Knows nothing of SQL or requests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/api_error.h"
#include "common/status.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

// One key of an answer object and its value's JSON text.
struct JsonMember {
  std::string key;
  std::string json;  // "null" for null
};
using JsonObject = std::vector<JsonMember>;

// The JSON text of a cell of `type` (its canonical text form, db/schema's SelectExpression),
// optionally cast (`::text`, `::integer`, `::numeric`, `::boolean`, `::jsonb`). Errors: 22P02
// when a cast does not fit the value, 22021 when a text cell is not UTF-8.
Result<std::string, ApiError> CellJson(schema::ColumnType type,
                                       const std::optional<std::string>& cell,
                                       const std::optional<schema::ColumnType>& cast = {},
                                       bool strip_nulls = false);

// `{"key":value,…}`; with `strip_nulls`, members whose value is null are left out.
void AppendObject(const JsonObject& object, bool strip_nulls, std::string& out);

// `[{…},{…}]`.
std::string JsonArray(const std::vector<JsonObject>& rows, bool strip_nulls);

// `text/csv`: a header line of the keys of the first row, then one line per row; strings
// unquoted unless they hold a comma, quote or line break; other JSON as its text; null empty.
std::string Csv(const std::vector<JsonObject>& rows);

}  // namespace lumeric::rest
