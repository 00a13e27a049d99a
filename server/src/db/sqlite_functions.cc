#include "db/sqlite_functions.h"

#include <locale.h>
#include <wctype.h>

#include <memory>
#include <regex>
#include <string>

#include "common/json_text.h"
#include "common/utf8_code_points.h"
#include "db/pg_jsonb.h"
#include "db/pg_scalar_text.h"

namespace lumeric::db {
namespace {

constexpr std::string_view kSqlstatePrefix = "SQLSTATE ";

// A value as text, the way PostgreSQL would receive it as a parameter.
std::string ArgumentText(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
      return pg::FormatFloat8(sqlite3_value_double(value));
    default:
      return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                         static_cast<std::size_t>(sqlite3_value_bytes(value)));
  }
}

void SetResult(sqlite3_context* context, const std::string& text) {
  sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}
void SetResult(sqlite3_context* context, bool value) { sqlite3_result_int(context, value ? 1 : 0); }
void SetResult(sqlite3_context* context, int64_t value) { sqlite3_result_int64(context, value); }
void SetResult(sqlite3_context* context, double value) { sqlite3_result_double(context, value); }

// A one-argument function that reads its argument as PostgreSQL reads text of a type; null in,
// null out.
template <auto Convert>
void CastFunction(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  auto converted = Convert(ArgumentText(argv[0]));
  if (!converted.ok()) return ReportFunctionError(context, converted.error());
  SetResult(context, converted.value());
}

// Like CastFunction, but text already in the canonical form `IsCanonical` recognises passes
// through without being rebuilt. Ids nearly always arrive canonical (a statement compares many
// rows with one), and so do the service's time stamps and jsonb values written through the REST
// engine (a section's content).
template <auto IsCanonical, auto Convert>
void PassCanonicalFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    if (IsCanonical(text)) return sqlite3_result_value(context, argv[0]);
  }
  CastFunction<Convert>(context, argc, argv);
}

Result<std::string, DbError> CanonicalJsonb(std::string_view text) {
  auto parsed = pg::ParseJsonb(text);
  if (!parsed.ok()) return parsed.error();
  return pg::JsonbText(parsed.value());
}

// An array column's stored text from a JSON array, as PostgreSQL's array_to_json() would print
// the array the same JSON makes: elements as strings (or null), compact.
template <bool kUuids>
Result<std::string, DbError> ArrayText(std::string_view text) {
  auto parsed = pg::ParseJsonb(text);
  if (!parsed.ok()) return parsed.error();
  const pg::JsonValue& array = parsed.value();
  if (array.kind != pg::JsonValue::Kind::kArray) {
    return DbError{.sqlstate = "22023",
                   .message = array.kind == pg::JsonValue::Kind::kObject
                                  ? "cannot extract elements from an object"
                                  : "cannot extract elements from a scalar"};
  }
  std::string out = "[";
  for (const pg::JsonValue& element : array.elements) {
    if (out.size() > 1) out += ',';
    if (element.kind == pg::JsonValue::Kind::kNull) {
      out += "null";
      continue;
    }
    std::string item =
        element.kind == pg::JsonValue::Kind::kString ? element.text : pg::JsonbText(element);
    if constexpr (kUuids) {
      auto uuid = pg::CanonicalUuid(item);
      if (!uuid.ok()) return uuid.error();
      item = std::move(uuid.value());
    }
    AppendJsonString(item, out);
  }
  return out + "]";
}

Result<std::string, DbError> Float8Text(std::string_view text) {
  auto number = pg::ParseNumeric(text);
  if (!number.ok()) return number.error();
  return pg::FormatFloat8(number.value());
}

void JsonContains(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    return sqlite3_result_null(context);
  }
  auto container = pg::ParseJsonb(ArgumentText(argv[0]));
  if (!container.ok()) return ReportFunctionError(context, container.error());
  auto contained = pg::ParseJsonb(ArgumentText(argv[1]));
  if (!contained.ok()) return ReportFunctionError(context, contained.error());
  sqlite3_result_int(context, pg::JsonbContains(container.value(), contained.value()) ? 1 : 0);
}

struct CompiledRegex {
  bool case_insensitive;
  std::regex regex;
};

void Regexp(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    return sqlite3_result_null(context);
  }
  const bool case_insensitive = sqlite3_value_int(argv[2]) != 0;
  const std::string text = ArgumentText(argv[1]);
  // std::regex reports bad patterns and runaway matches by throwing; nothing may unwind into
  // SQLite's C frames.
  try {
    // A constant pattern is compiled once per statement, not once per row.
    auto* cached = static_cast<CompiledRegex*>(sqlite3_get_auxdata(context, 0));
    if (cached != nullptr && cached->case_insensitive == case_insensitive) {
      return sqlite3_result_int(context, std::regex_search(text, cached->regex) ? 1 : 0);
    }
    auto flags = std::regex::ECMAScript;
    if (case_insensitive) flags |= std::regex::icase;
    auto compiled = std::make_unique<CompiledRegex>(
        CompiledRegex{case_insensitive, std::regex(ArgumentText(argv[0]), flags)});
    sqlite3_result_int(context, std::regex_search(text, compiled->regex) ? 1 : 0);
    sqlite3_set_auxdata(context, 0, compiled.release(),
                        [](void* regex) { delete static_cast<CompiledRegex*>(regex); });
  } catch (const std::regex_error& error) {
    ReportFunctionError(
        context, DbError{.sqlstate = "2201B",
                         .message = std::string("invalid regular expression: ") + error.what()});
  } catch (const std::exception& error) {
    ReportFunctionError(context, DbError{.sqlstate = "XX000", .message = error.what()});
  }
}

// The case mapping of the C.UTF-8 locale, which is what PostgreSQL's lower() and upper() use in
// a cluster created with that locale; SQLite's own versions change ASCII letters only.
// Without that locale installed only ASCII letters change, as in SQLite.
locale_t Utf8Locale() {
  static const locale_t locale = [] {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return utf8 != locale_t{} ? utf8 : newlocale(LC_CTYPE_MASK, "C", locale_t{});
  }();
  return locale;
}

template <bool kUpper>
void ChangeCase(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  const std::string text = ArgumentText(argv[0]);
  const locale_t locale = Utf8Locale();
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    uint32_t code_point = 0;
    const std::size_t length = DecodeUtf8(text, pos, code_point);
    if (length == 0) {
      out += text[pos++];  // not UTF-8: kept as it is
      continue;
    }
    const auto wide = static_cast<wint_t>(code_point);
    const wint_t mapped = kUpper ? towupper_l(wide, locale) : towlower_l(wide, locale);
    AppendUtf8(static_cast<uint32_t>(mapped), out);
    pos += length;
  }
  SetResult(context, out);
}

struct FunctionDefinition {
  const char* name;
  int arguments;
  void (*function)(sqlite3_context*, int, sqlite3_value**);
};

constexpr FunctionDefinition kFunctions[] = {
    {"lumeric_uuid", 1, &PassCanonicalFunction<&pg::IsCanonicalUuid, &pg::CanonicalUuid>},
    {"lumeric_boolean", 1, &CastFunction<&pg::ParseBoolean>},
    {"lumeric_integer", 1, &CastFunction<&pg::ParseInteger>},
    {"lumeric_numeric", 1, &CastFunction<&pg::ParseNumeric>},
    {"lumeric_timestamptz", 1,
     &PassCanonicalFunction<&pg::IsCanonicalTimestamptz, &pg::CanonicalTimestamptz>},
    {"lumeric_date", 1, &CastFunction<&pg::CanonicalDate>},
    {"lumeric_jsonb", 1, &PassCanonicalFunction<&pg::IsJsonbText, &CanonicalJsonb>},
    {"lumeric_text_array", 1, &CastFunction<&ArrayText<false>>},
    {"lumeric_uuid_array", 1, &CastFunction<&ArrayText<true>>},
    {"lumeric_float_text", 1, &CastFunction<&Float8Text>},
    {"lumeric_json_contains", 2, &JsonContains},
    {"lumeric_regexp", 3, &Regexp},
    {"lower", 1, &ChangeCase<false>},
    {"upper", 1, &ChangeCase<true>},
};

}  // namespace

void RegisterSqliteFunctions(sqlite3* db) {
  for (const FunctionDefinition& definition : kFunctions) {
    sqlite3_create_function_v2(db, definition.name, definition.arguments,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               definition.function, nullptr, nullptr, nullptr);
  }
}

void ReportFunctionError(sqlite3_context* context, const DbError& error) {
  const std::string message = std::string(kSqlstatePrefix) + error.sqlstate + ": " + error.message;
  sqlite3_result_error(context, message.data(), static_cast<int>(message.size()));
}

std::optional<DbError> FunctionErrorFromMessage(std::string_view message) {
  constexpr std::size_t kSqlstateLength = 5;
  if (message.substr(0, kSqlstatePrefix.size()) != kSqlstatePrefix ||
      message.size() < kSqlstatePrefix.size() + kSqlstateLength + 2) {
    return std::nullopt;
  }
  message.remove_prefix(kSqlstatePrefix.size());
  return DbError{.sqlstate = std::string(message.substr(0, kSqlstateLength)),
                 .message = std::string(message.substr(kSqlstateLength + 2))};
}

}  // namespace lumeric::db
