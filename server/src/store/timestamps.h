// Times as the REST layer stores and writes them: `timestamptz` as milliseconds since the Unix
// epoch in UTC (text form `YYYY-MM-DDTHH:MM:SS.mmm+00:00`) and `date` as `YYYY-MM-DD`.
// Owns no storage, no clock and no time zones beyond numeric offsets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumeric::store {

// Reads an ISO 8601 / PostgreSQL timestamp: `YYYY-MM-DD`, then optionally `T` or a space,
// `HH:MM[:SS[.fraction]]`, then optionally `Z`, `+HH`, `+HHMM` or `+HH:MM` (no offset means
// UTC). The fraction is rounded to milliseconds. Returns nothing for anything else, including
// impossible dates and times.
std::optional<int64_t> ParseTimestampMillis(std::string_view text);

// `YYYY-MM-DDTHH:MM:SS.mmm+00:00`.
std::string FormatTimestampMillis(int64_t millis);

// Reads `YYYY-MM-DD` (or a timestamp, whose UTC date it takes) and returns `YYYY-MM-DD`.
std::optional<std::string> ParseDate(std::string_view text);

// Today's UTC date of an instant, as `YYYY-MM-DD`.
std::string UtcDate(int64_t millis);

}  // namespace lumeric::store
