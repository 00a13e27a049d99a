/*
 * Reads and writes PostgreSQL's text forms of uuid, boolean, integer, numeric, float8, timestamptz
 * and date. Small helpers trim spaces and take fixed counts of digits or single characters off the
 * front of a string_view. Each parser walks one shrinking `rest` view and fails when anything is
 * left over. ParseDateTime holds the shared date and time syntax for CanonicalTimestamptz and
 * CanonicalDate, and reports syntax and range failures apart so each caller maps them to 22007 or
 * 22008.
 */
#include "db/pg_scalar_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumeric::db::pg {
namespace {

namespace chrono = std::chrono;

// The quoted text is the caller's original, untrimmed input.
DbError Invalid(std::string_view sqlstate, std::string_view type, std::string_view text) {
  return DbError{.sqlstate = std::string(sqlstate),
                 .message = "invalid input syntax for type " + std::string(type) + ": \"" +
                            std::string(text) + "\""};
}

// Each char is cast to unsigned char before isspace, since a negative char value is undefined
// there.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a non-hex char; CanonicalUuid tests for a negative result.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly `count` digits from the front of `text`.
bool ConsumeDigits(std::string_view& text, std::size_t count, int& value) {
  // `text` is shortened only after all `count` digits are read, so on failure it is untouched,
  // though `value` may hold a partial number. Example: "2024-05" with count 4 gives 2024 and
  // leaves "-05".
  if (text.size() < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(count);
  return true;
}

bool ConsumeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Time fields stay 0 when only a date is given, and an offset of 0 means UTC.
struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  int64_t micros = 0;  // the fraction of the second
  int offset_seconds = 0;
};

// kSyntax for misshaped text; kRange for well-formed fields that name an impossible date, time or
// offset.
enum class DateTimeFailure { kSyntax, kRange };

Result<DateTime, DateTimeFailure> ParseDateTime(std::string_view text) {
  std::string_view rest = TrimSpaces(text);
  DateTime t;
  if (!ConsumeDigits(rest, 4, t.year) || !ConsumeChar(rest, '-') ||
      !ConsumeDigits(rest, 2, t.month) || !ConsumeChar(rest, '-') ||
      !ConsumeDigits(rest, 2, t.day)) {
    return DateTimeFailure::kSyntax;
  }
  // A date alone is complete: midnight, UTC.
  if (!rest.empty()) {
    if (rest.front() != 'T' && rest.front() != 't' && rest.front() != ' ') {
      return DateTimeFailure::kSyntax;
    }
    rest.remove_prefix(1);
    if (!ConsumeDigits(rest, 2, t.hour) || !ConsumeChar(rest, ':') ||
        !ConsumeDigits(rest, 2, t.minute)) {
      return DateTimeFailure::kSyntax;
    }
    if (ConsumeChar(rest, ':')) {
      if (!ConsumeDigits(rest, 2, t.second)) return DateTimeFailure::kSyntax;
      if (!rest.empty() && rest.front() == '.') {
        // `end` starts past the '.', so a point with no digits after it, as in "12:00:00.", is a
        // syntax error.
        std::size_t end = 1;
        while (end < rest.size() && IsDigit(rest[end])) ++end;
        if (end == 1) return DateTimeFailure::kSyntax;
        // PostgreSQL reads the fraction as a double and rounds it to microseconds.
        const std::string fraction(rest.substr(0, end));
        // ".5" reads as 0.5 and gives 500000 micros. A fraction such as .9999996 rounds to
        // 1000000, a whole second, which the later arithmetic carries.
        t.micros = std::llrint(std::strtod(fraction.c_str(), nullptr) * 1e6);
        rest.remove_prefix(end);
      }
    }
    // One optional space before the zone, as in "12:00 +02".
    ConsumeChar(rest, ' ');
    if (rest == "Z" || rest == "z") {
      rest = {};
    } else if (!rest.empty()) {
      const int sign = rest.front() == '-' ? -1 : 1;
      if (rest.front() != '+' && rest.front() != '-') return DateTimeFailure::kSyntax;
      rest.remove_prefix(1);
      int hours = 0, minutes = 0;
      if (!ConsumeDigits(rest, 2, hours)) return DateTimeFailure::kSyntax;
      // After HH comes nothing, "MM" or ":MM", so "+0530" and "+05:30" both give 19800 seconds.
      // Anything after the minutes is a syntax error.
      if (!rest.empty()) {
        ConsumeChar(rest, ':');
        if (!ConsumeDigits(rest, 2, minutes) || !rest.empty()) return DateTimeFailure::kSyntax;
      }
      // Only hours above 15 are refused: "+16" is a range error, not a syntax error.
      if (hours > 15 || minutes > 59) return DateTimeFailure::kRange;
      t.offset_seconds = sign * (hours * 3600 + minutes * 60);
    }
  }
  // date.ok() refuses month 13, day 0 and days a month lacks, leap years included: 2023-02-29
  // fails and 2024-02-29 passes. Second 60 is also refused.
  const chrono::year_month_day date{chrono::year{t.year}, chrono::month(t.month),
                                    chrono::day(t.day)};
  if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return DateTimeFailure::kRange;
  }
  return t;
}

std::string FormatDate(const chrono::year_month_day& date) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return out;
}

// Rounds toward minus infinity: FloorDiv(-1, 86400000) is -1 where plain division gives 0, so
// `in_day` stays in 0..86399999 for instants before 1970.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

// Upper case is refused here although CanonicalUuid accepts it, so upper-case input is always
// rewritten.
bool IsCanonicalUuid(std::string_view text) {
  constexpr std::size_t kLength = 36;
  if (text.size() != kLength) return false;
  for (std::size_t i = 0; i < kLength; ++i) {
    const char c = text[i];
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Reads 16 bytes as pairs of hex digits. A brace opened at the front must be closed; a closing
// brace with no opening one is left over in `rest` and refused.
Result<std::string, DbError> CanonicalUuid(std::string_view text) {
  std::string_view rest = text;
  const bool braces = ConsumeChar(rest, '{');
  std::string hex;
  for (int byte = 0; byte < 16; ++byte) {
    if (rest.size() < 2 || HexValue(rest[0]) < 0 || HexValue(rest[1]) < 0) {
      return Invalid("22P02", "uuid", text);
    }
    hex += static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0])));
    hex += static_cast<char>(std::tolower(static_cast<unsigned char>(rest[1])));
    rest.remove_prefix(2);
    // Bytes 1, 3, …, 13 end a group of four hex digits, so one hyphen may follow each group, but
    // never the last.
    if (byte % 2 == 1 && byte < 15) ConsumeChar(rest, '-');
  }
  if ((braces && !ConsumeChar(rest, '}')) || !rest.empty()) return Invalid("22P02", "uuid", text);
  // Regroups the 32 lower-case digits as 8-4-4-4-12.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

// Trimmed and lower-cased first, so " TRUE " and "Y" are accepted.
Result<bool, DbError> ParseBoolean(std::string_view text) {
  std::string word(TrimSpaces(text));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Any non-empty prefix of the words below, except that "o" alone is ambiguous.
  const auto prefix_of = [&word](std::string_view full) {
    return !word.empty() && full.substr(0, word.size()) == word;
  };
  // "t", "tr" and "ye" are prefixes and read as true; "on" must be whole.
  if (word == "1" || prefix_of("true") || prefix_of("yes") || word == "on") return true;
  // The size guard keeps "o" from matching "off", so "o" alone falls through to 22P02 while "of"
  // is false.
  if (word == "0" || prefix_of("false") || prefix_of("no") ||
      (word.size() >= 2 && prefix_of("off"))) {
    return false;
  }
  return Invalid("22P02", "boolean", text);
}

// One optional sign, then digits only: "+-1", "1.0" and "" are 22P02. A magnitude beyond int64
// makes from_chars fail, and anything outside int32 is 22003: "2147483648" fails, "-2147483648"
// passes.
Result<int64_t, DbError> ParseInteger(std::string_view text) {
  std::string_view digits = TrimSpaces(text);
  const bool negative = ConsumeChar(digits, '-');
  if (!negative) ConsumeChar(digits, '+');
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    return Invalid("22P02", "integer", text);
  }
  int64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const int64_t value = negative ? -magnitude : magnitude;
  if (error != std::errc() || value < INT32_MIN || value > INT32_MAX) {
    return DbError{
        .sqlstate = "22003",
        .message = "value \"" + std::string(text) + "\" is out of range for type integer"};
  }
  return value;
}

// Checks the syntax by hand, then converts the trimmed copy, sign included, with strtod. ".5",
// "5." and "+1e3" pass; ".", "e5", "1e" and trailing text fail.
Result<double, DbError> ParseNumeric(std::string_view text) {
  std::string_view rest = TrimSpaces(text);
  const std::string number(rest);
  if (!ConsumeChar(rest, '-')) ConsumeChar(rest, '+');
  std::size_t digits = 0;
  while (!rest.empty() && IsDigit(rest.front())) rest.remove_prefix(1), ++digits;
  if (ConsumeChar(rest, '.')) {
    while (!rest.empty() && IsDigit(rest.front())) rest.remove_prefix(1), ++digits;
  }
  // `digits` counts both sides of the point, so "." alone fails while ".5" passes.
  if (digits == 0) return Invalid("22P02", "numeric", text);
  if (ConsumeChar(rest, 'e') || ConsumeChar(rest, 'E')) {
    if (!ConsumeChar(rest, '-')) ConsumeChar(rest, '+');
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), IsDigit)) {
      return Invalid("22P02", "numeric", text);
    }
    rest = {};
  }
  if (!rest.empty()) return Invalid("22P02", "numeric", text);
  const double value = std::strtod(number.c_str(), nullptr);
  // "1e400" reads as infinity and is reported as overflow.
  if (!std::isfinite(value)) {
    return DbError{.sqlstate = "22003", .message = "value overflows numeric format"};
  }
  return value;
}

std::string FormatFloat8(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The shortest round-trip digits, laid out the way float8out lays them out.
  char buffer[64];
  // The scientific form gives the shortest round-trip digits: 1234.5 becomes "1.2345e+03", so
  // `digits` is "12345" and `exponent` is 3.
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  std::string out;
  if (ConsumeChar(scientific, '-')) out = "-";
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  // Exponents -4 to 14 print without an exponent. For 0.00015, the exponent -4 gives "0." + "000"
  // + "15".
  if (exponent >= -4 && exponent < 15) {
    if (exponent < 0) return out + "0." + std::string(-exponent - 1, '0') + digits;
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    // 1e14 has digit "1" and 15 integer places, so it is padded with 14 zeros. Zero comes from
    // "0e+00" and prints as "0".
    if (digits.size() <= integer_digits)
      return out + digits + std::string(integer_digits - digits.size(), '0');
    // For 1234.5 the point goes after 4 digits: "1234.5".
    return out + digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char exponent_text[16];
  // The exponent is signed and at least two digits: "1.5e-05", "1e+15".
  std::snprintf(exponent_text, sizeof exponent_text, "e%c%02d", exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return out + exponent_text;
}

Result<std::string, DbError> CanonicalTimestamptz(std::string_view text) {
  constexpr std::string_view kType = "timestamp with time zone";
  auto parsed = ParseDateTime(text);
  if (!parsed.ok()) {
    if (parsed.error() == DateTimeFailure::kSyntax) return Invalid("22007", kType, text);
    return DbError{.sqlstate = "22008",
                   .message = "date/time field value out of range: \"" + std::string(text) + "\""};
  }
  const DateTime& t = parsed.value();
  const int64_t days =
      chrono::sys_days{chrono::year{t.year} / t.month / t.day}.time_since_epoch().count();
  // Offset seconds are subtracted, so "2024-01-01T01:00+01" lands on midnight UTC.
  const int64_t seconds =
      days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - t.offset_seconds;
  // timestamptz(3) rounds half away from PostgreSQL's epoch (2000-01-01).
  constexpr int64_t kPostgresEpochMicros = 946684800LL * 1000000;
  int64_t micros = seconds * 1000000 + t.micros - kPostgresEpochMicros;
  // Integer division truncates toward zero, so each sign is handled apart: 1500 micros becomes
  // 2000 and -1500 becomes -2000.
  micros = micros >= 0 ? (micros + 500) / 1000 * 1000 : -((-micros + 500) / 1000 * 1000);
  // `micros` is now a multiple of 1000, so this division is exact.
  const int64_t millis = (micros + kPostgresEpochMicros) / 1000;
  const int64_t day = FloorDiv(millis, 86400000);
  const int64_t in_day = millis - day * 86400000;
  const chrono::year_month_day date{chrono::sys_days{chrono::days{day}}};
  // An offset or the rounding can move a time across the year 1 or 9999 boundary:
  // "0001-01-01T00:00+01" falls in year 0 in UTC and gets 22008.
  if (static_cast<int>(date.year()) < 1 || static_cast<int>(date.year()) > 9999) {
    return DbError{.sqlstate = "22008",
                   .message = "timestamp out of range: \"" + std::string(text) + "\""};
  }
  char out[48];
  std::snprintf(out, sizeof out, "%sT%02d:%02d:%02d.%03d+00:00", FormatDate(date).c_str(),
                static_cast<int>(in_day / 3600000), static_cast<int>(in_day / 60000 % 60),
                static_cast<int>(in_day / 1000 % 60), static_cast<int>(in_day % 1000));
  return std::string(out);
}

// Accepts only what CanonicalTimestamptz writes: the exact shape, a year from 0001, a day that
// exists and a time within the day. "2024-02-30T00:00:00.000+00:00" fails.
bool IsCanonicalTimestamptz(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.ddd+00:00";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  const auto number = [text](std::size_t at, std::size_t length) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const chrono::year_month_day date{chrono::year{static_cast<int>(number(0, 4))},
                                    chrono::month{number(5, 2)}, chrono::day{number(8, 2)}};
  return number(0, 4) >= 1 && date.ok() && number(11, 2) < 24 && number(14, 2) < 60 &&
         number(17, 2) < 60;
}

// The time and offset must still parse and be valid, but they never shift the date:
// "2024-03-01T23:00-05" gives "2024-03-01".
Result<std::string, DbError> CanonicalDate(std::string_view text) {
  auto parsed = ParseDateTime(text);
  if (!parsed.ok()) {
    if (parsed.error() == DateTimeFailure::kSyntax) return Invalid("22007", "date", text);
    return DbError{.sqlstate = "22008",
                   .message = "date/time field value out of range: \"" + std::string(text) + "\""};
  }
  const DateTime& t = parsed.value();
  return FormatDate(chrono::year{t.year} / t.month / t.day);
}

}  // namespace lumeric::db::pg
