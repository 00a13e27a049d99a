#include "http/error_table.h"

#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <iterator>
#include <optional>

namespace lumeric::http {

namespace {

struct CodeStatus {
  std::string_view code;
  int status;
};

// PostgREST's documented statuses, plus the edge's own codes. Codes that map to 500 are left to
// the default.
constexpr CodeStatus kCodes[] = {
    // The database cannot be reached: 503, which GET and HEAD clients retry.
    {"PGRST000", 503},
    {"PGRST001", 503},
    {"PGRST002", 503},
    {"PGRST003", 504},
    // The request.
    {"PGRST100", 400},
    {"PGRST101", 405},
    {"PGRST102", 400},
    {"PGRST103", 416},
    {"PGRST105", 405},
    {"PGRST106", 406},
    {"PGRST107", 415},
    {"PGRST108", 400},
    {"PGRST114", 400},
    {"PGRST115", 400},
    {"PGRST116", 406},
    {"PGRST117", 405},
    {"PGRST118", 400},
    {"PGRST120", 400},
    {"PGRST122", 400},
    {"PGRST123", 400},
    {"PGRST124", 400},
    {"PGRST125", 404},
    {"PGRST126", 404},
    {"PGRST127", 400},
    {"PGRST128", 400},
    // Names resolved against the catalogue.
    {"PGRST200", 400},
    {"PGRST201", 300},
    {"PGRST202", 404},
    {"PGRST203", 300},
    {"PGRST204", 400},
    {"PGRST205", 404},
    // Tokens.
    {"PGRST301", 401},
    {"PGRST302", 401},
    {"PGRST303", 401},
    // SQLSTATEs that differ from their class.
    {"23503", 409},
    {"23505", 409},
    {"25006", 405},
    {"42883", 404},
    {"42P01", 404},
    {"42P17", 500},
    {"53400", 500},
    {"P0001", 400},
    // The edge.
    {kBodyTooLargeCode, 413},
    {kHeaderTooLargeCode, 431},
    {kMalformedRequestCode, 400},
};

// SQLSTATE classes (the first two characters) whose status is not 500.
constexpr CodeStatus kSqlStateClasses[] = {
    {"08", 503},  // connection exception
    {"0L", 403},  // invalid grantor
    {"0P", 403},  // SQLSTATE class 0P: invalid role
    {"22", 400},  // data exception: 22P02 invalid text representation, ...
    {"23", 400},  // integrity constraint: 23502 not null, 23514 check, ...
    {"28", 403},  // SQLSTATE class 28: invalid authorization
    {"42", 400},  // syntax error or access rule: 42703 undefined column, ...
    {"53", 503},  // insufficient resources
};

constexpr std::string_view kInsufficientPrivilege = "42501";

std::optional<int> Find(const auto& table, std::string_view code) {
  auto found = std::find_if(std::begin(table), std::end(table),
                            [&](const CodeStatus& entry) { return entry.code == code; });
  if (found == std::end(table)) return std::nullopt;
  return found->status;
}

bool IsSqlState(std::string_view code) {
  return code.size() == 5 && std::all_of(code.begin(), code.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
         });
}

}  // namespace

int HttpStatusForError(const ApiError& error, bool signed_in) {
  // Anonymous callers are told to sign in; signed-in ones that they may not.
  if (error.code == kInsufficientPrivilege) return signed_in ? 403 : 401;
  if (std::optional<int> status = Find(kCodes, error.code)) return *status;
  if (IsSqlState(error.code)) {
    if (std::optional<int> status = Find(kSqlStateClasses, error.code.substr(0, 2))) {
      return *status;
    }
  }
  return 500;
}

std::string ErrorBody(const ApiError& error) {
  auto text_or_null = [](const std::optional<std::string>& text) -> boost::json::value {
    if (!text) return nullptr;
    return boost::json::string(*text);
  };
  return boost::json::serialize(boost::json::object{
      {"code", error.code},
      {"message", error.message},
      {"details", text_or_null(error.details)},
      {"hint", text_or_null(error.hint)},
  });
}

}  // namespace lumeric::http
