/*
 * Parses JSON with boost::json and writes it back in one fixed text form. ParseJson rejects deep
 * nesting and non-finite numbers. AppendCanonicalJson walks the value recursively, sorting object
 * members by jsonb's key order and printing integral doubles as integers. CanonicalJson chains the
 * two with the default compact style, while JsonStringArray writes a string array directly without
 * parsing.
 */
#include "store/json_canonical.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <charconv>
#include <cmath>
#include <vector>

#include "common/json_text.h"

namespace lumeric::store {

namespace {

// The parser turns numbers beyond a double's range into infinities, which JSON cannot carry.
bool AllNumbersFinite(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::double_:
      return std::isfinite(value.get_double());
    case boost::json::kind::array:
      return std::all_of(value.get_array().begin(), value.get_array().end(), AllNumbersFinite);
    case boost::json::kind::object:
      return std::all_of(value.get_object().begin(), value.get_object().end(),
                         [](const auto& member) { return AllNumbersFinite(member.value()); });
    default:
      return true;
  }
}

}  // namespace

std::optional<boost::json::value> ParseJson(std::string_view text) {
  boost::json::error_code error;
  boost::json::parse_options options;
  // Nesting beyond 256 arrays or objects makes parse fail, which bounds the recursion of
  // AllNumbersFinite and AppendCanonicalJson over parsed values.
  options.max_depth = 256;
  boost::json::value value = boost::json::parse(text, error, {}, options);
  if (error || !AllNumbersFinite(value)) return std::nullopt;
  return value;
}

namespace {

bool JsonbKeyLess(std::string_view a, std::string_view b) {
  // Length decides first, so "b" sorts before "aa"; keys of equal length compare bytewise.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void AppendDouble(double number, std::string& out) {
  // Integral values print without a fraction, as jsonb prints 1e2 (100).
  if (number == std::trunc(number) && std::fabs(number) < 1e15) {
    out += std::to_string(static_cast<int64_t>(number));
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
}

}  // namespace

void AppendCanonicalJson(const boost::json::value& value, std::string& out,
                         const JsonStyle& style) {
  switch (value.kind()) {
    case boost::json::kind::null:
      out += "null";
      break;
    case boost::json::kind::bool_:
      out += value.get_bool() ? "true" : "false";
      break;
    case boost::json::kind::int64:
      out += std::to_string(value.get_int64());
      break;
    case boost::json::kind::uint64:
      // Integers above int64's range arrive as uint64 and print unchanged.
      out += std::to_string(value.get_uint64());
      break;
    case boost::json::kind::double_:
      AppendDouble(value.get_double(), out);
      break;
    case boost::json::kind::string:
      AppendJsonString(value.get_string(), out);
      break;
    case boost::json::kind::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_array()) {
        if (!first) out += style.spaced ? ", " : ",";
        first = false;
        AppendCanonicalJson(element, out, style);
      }
      out += ']';
      break;
    }
    case boost::json::kind::object: {
      const auto& object = value.get_object();
      // Members are sorted through pointers into the const object, so the value itself is not
      // modified. When the style asks for it, null members are dropped before the sort.
      std::vector<const boost::json::key_value_pair*> members;
      members.reserve(object.size());
      for (const auto& member : object) {
        if (!style.strip_null_members || !member.value().is_null()) members.push_back(&member);
      }
      std::sort(members.begin(), members.end(),
                [](const auto* a, const auto* b) { return JsonbKeyLess(a->key(), b->key()); });
      out += '{';
      bool first = true;
      for (const auto* member : members) {
        if (!first) out += style.spaced ? ", " : ",";
        first = false;
        AppendJsonString(member->key(), out);
        out += style.spaced ? ": " : ":";
        AppendCanonicalJson(member->value(), out, style);
      }
      out += '}';
      break;
    }
  }
}

std::string JsonStringArray(const std::vector<std::string>& values) {
  std::string json = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) json += ',';
    // Each element is escaped by AppendJsonString and the output is always compact, since no style
    // applies here.
    AppendJsonString(values[i], json);
  }
  return json + "]";
}

std::optional<std::string> CanonicalJson(std::string_view text) {
  const auto value = ParseJson(text);
  if (!value) return std::nullopt;
  std::string out;
  AppendCanonicalJson(*value, out);
  return out;
}

}  // namespace lumeric::store
