/*
 * Converts between timestamp text and milliseconds since the epoch in UTC. A small cursor parser
 * (Digits, Expect, ReadDate) reads the date, time and offset. Civil-date arithmetic turns the date
 * into whole days and back, and the formatter writes fixed-width UTC text. ParseDate and UtcDate
 * reuse the millisecond path, so a date is the UTC day of the parsed instant.
 */
#include "store/timestamps.h"

#include <cstdio>

namespace lumeric::store {
namespace {

constexpr int64_t kMillisPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting years from March puts February's leap day at a year's end. For example, 2000-03-01
  // gives 11017 and 1970-01-01 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct CivilDate {
  int64_t year;
  unsigned month;
  unsigned day;
};

CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  // The inverse of DaysFromCivil. Subtracting 146096 from negative values makes the era division
  // floor instead of truncating.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool Digits(std::string_view text, size_t& pos, size_t count, int64_t& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// `YYYY-MM-DD` at the start of `text`; returns days since the epoch.
std::optional<int64_t> ReadDate(std::string_view text, size_t& pos) {
  int64_t y = 0, m = 0, d = 0;
  // Digits takes exactly the given count with no sign, so years are always four digits, 0000 to
  // 9999.
  if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, m) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, d)) {
    return std::nullopt;
  }
  // Days are checked against their month, so 2023-02-29 is rejected while 2024-02-29 passes.
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, static_cast<unsigned>(m))) {
    return std::nullopt;
  }
  return DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

}  // namespace

std::optional<int64_t> ParseTimestampMillis(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only spaces are trimmed. A date alone gives its midnight UTC.
  size_t pos = 0;
  const auto days = ReadDate(text, pos);
  if (!days) return std::nullopt;
  int64_t millis = *days * kMillisPerDay;
  if (pos == text.size()) return millis;
  if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
  ++pos;
  int64_t h = 0, mi = 0, s = 0, fraction_ms = 0;
  if (!Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi)) {
    return std::nullopt;
  }
  if (Expect(text, pos, ':')) {
    if (!Digits(text, pos, 2, s)) return std::nullopt;
    if (Expect(text, pos, '.')) {
      size_t digits = 0;
      bool round_up = false;
      // Only the first three fraction digits are kept, and the fourth alone decides rounding:
      // .1235 gives 124 ms and .12 gives 120. A value of .9995 becomes 1000, which carries into
      // the next second through the addition below.
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (digits < 3) fraction_ms = fraction_ms * 10 + (text[pos] - '0');
        if (digits == 3) round_up = text[pos] >= '5';
        ++digits;
        ++pos;
      }
      if (digits == 0) return std::nullopt;
      for (size_t i = digits; i < 3; ++i) fraction_ms *= 10;
      // Stored times have millisecond resolution and round as timestamptz(3) rounds.
      if (round_up) ++fraction_ms;
    }
  }
  // 24:00:00 is how PostgreSQL writes the end of a day; it is the next midnight.
  if (h > 24 || mi > 59 || s > 60 || (h == 24 && (mi != 0 || s != 0 || fraction_ms != 0))) {
    return std::nullopt;
  }
  // A seconds value of 60 is accepted and lands on the next minute by plain addition.
  millis += ((h * 60 + mi) * 60 + s) * 1000 + fraction_ms;
  if (pos == text.size()) return millis;
  if (text[pos] == 'Z' || text[pos] == 'z') {
    return pos + 1 == text.size() ? std::optional<int64_t>(millis) : std::nullopt;
  }
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  // The offset is subtracted to reach UTC, so 2000-01-01T05:30+05:30 gives midnight of 2000-01-01
  // UTC.
  const int sign = text[pos] == '+' ? 1 : -1;
  ++pos;
  int64_t oh = 0, om = 0;
  if (!Digits(text, pos, 2, oh)) return std::nullopt;
  if (Expect(text, pos, ':')) {
    if (!Digits(text, pos, 2, om)) return std::nullopt;
  } else if (pos < text.size()) {
    if (!Digits(text, pos, 2, om)) return std::nullopt;
  }
  if (pos != text.size() || oh > 15 || om > 59) return std::nullopt;
  return millis - sign * (oh * 60 + om) * 60'000;
}

std::string FormatTimestampMillis(int64_t millis) {
  int64_t days = millis / kMillisPerDay;
  // Division truncates toward zero, and the fix-up makes it floor. So -1 ms becomes day -1 at
  // 86399999 ms, which is 1969-12-31T23:59:59.999.
  int64_t in_day = millis % kMillisPerDay;
  if (in_day < 0) {
    in_day += kMillisPerDay;
    --days;
  }
  const CivilDate date = CivilFromDays(days);
  if (date.year >= 0 && date.year <= 9999) {
    // Every write stamps several rows; this runs in SQLite's write turn, where printf's format
    // parsing is measurable.
    std::string out = "0000-00-00T00:00:00.000+00:00";
    // put fills width digits right to left, ending just before index end; for example, put(4,
    // 2024, 4) writes positions 0 to 3 of the template.
    const auto put = [&out](size_t end, int64_t value, int width) {
      for (int i = 1; i <= width; ++i, value /= 10)
        out[end - i] = static_cast<char>('0' + value % 10);
    };
    put(4, date.year, 4);
    put(7, date.month, 2);
    put(10, date.day, 2);
    put(13, in_day / 3'600'000, 2);
    put(16, in_day / 60'000 % 60, 2);
    put(19, in_day / 1000 % 60, 2);
    put(23, in_day % 1000, 3);
    return out;
  }
  // Years outside 0 to 9999 go through snprintf, whose year field grows past four characters as
  // needed.
  char out[48];
  std::snprintf(out, sizeof out, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lld+00:00",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<long long>(in_day / 3'600'000),
                static_cast<long long>(in_day / 60'000 % 60),
                static_cast<long long>(in_day / 1000 % 60), static_cast<long long>(in_day % 1000));
  return out;
}

std::optional<std::string> ParseDate(std::string_view text) {
  const auto millis = ParseTimestampMillis(text);
  if (!millis) return std::nullopt;
  // The offset is applied before the date is taken, so 2000-01-01T23:00-02:00 gives 2000-01-02.
  return UtcDate(*millis);
}

std::string UtcDate(int64_t millis) { return FormatTimestampMillis(millis).substr(0, 10); }

}  // namespace lumeric::store
