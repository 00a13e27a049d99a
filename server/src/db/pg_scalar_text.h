// PostgreSQL's text forms of scalar values, for the SQLite engine: reads a value as a PostgreSQL
// cast would (`'…'::uuid`, `::boolean`, `::timestamptz`, …) and writes the text PostgreSQL would
// show. Knows nothing of SQLite; errors carry the SQLSTATE and message PostgreSQL gives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.h"

namespace lumeric::db::pg {

// Lower-case `xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx`. Accepts upper case, braces and a hyphen
// after any group of four digits, as PostgreSQL does. 22P02 otherwise.
Result<std::string, DbError> CanonicalUuid(std::string_view text);
// Whether `text` is already that canonical form.
bool IsCanonicalUuid(std::string_view text);

// true/false from PostgreSQL's boolean literals (t, true, yes, on, 1, prefixes, any case).
Result<bool, DbError> ParseBoolean(std::string_view text);

// A 32-bit integer: 22P02 for bad syntax, 22003 out of range.
Result<int64_t, DbError> ParseInteger(std::string_view text);

// A finite decimal number (the REAL that stands for numeric on SQLite).
Result<double, DbError> ParseNumeric(std::string_view text);

// A double as `float8` prints it: the shortest text that reads back to the same value, in
// exponent form below 1e-4 and from 1e15 on (`1e+15`, `1.5e-05`).
std::string FormatFloat8(double value);

// `YYYY-MM-DDTHH:MM:SS.mmm+00:00` from ISO 8601 text: `YYYY-MM-DD`, optionally `T` or a space
// and `HH:MM[:SS[.fraction]]`, optionally `Z`, `±HH`, `±HHMM` or `±HH:MM` (none means UTC).
// Rounds to milliseconds as timestamptz(3) does. 22007 bad syntax, 22008 impossible values.
Result<std::string, DbError> CanonicalTimestamptz(std::string_view text);
// Whether `text` is already that canonical form (a day that exists, a time within the day).
bool IsCanonicalTimestamptz(std::string_view text);

// `YYYY-MM-DD`: the date as written in a date or timestamp text (time and offset ignored).
Result<std::string, DbError> CanonicalDate(std::string_view text);

}  // namespace lumeric::db::pg
