/*
 * Tests HttpStatusForError across PGRST codes, SQLSTATEs matched exactly or by their two-character
 * class, and the permission code whose status depends on sign-in. It also covers the edge's own
 * codes and inputs that are no code at all. Finally it checks that ErrorBody always writes four
 * keys, with null for missing details and hint.
 */
#include "http/error_table.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <ostream>
#include <string>

namespace lumeric::http {
namespace {

struct StatusCase {
  std::string name;
  std::string code;
  bool signed_in;
  int status;
};

// gtest calls PrintTo to show a parameter, so failures name the case instead of dumping the
// struct's bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class ErrorStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Only the code is set, because HttpStatusForError reads nothing of the error but its code, plus
// signed_in.
TEST_P(ErrorStatusTest, MapsTheCode) {
  ApiError error;
  error.code = GetParam().code;
  EXPECT_EQ(HttpStatusForError(error, GetParam().signed_in), GetParam().status);
}

// "23502" has no entry of its own, so class "23" gives 400, while "23505" is listed as 409.
// "P0002" and "55P03" pass the shape check, but their classes are not listed, so they give 500.
// "22p02" fails the uppercase check and never reaches class 22. Each test is named by the name
// field through the last lambda, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorStatusTest,
                         ::testing::ValuesIn(std::vector<StatusCase>{
                             {"SingleRowNotFound", "PGRST116", false, 406},
                             {"ParseError", "PGRST100", false, 400},
                             {"InvalidBody", "PGRST102", false, 400},
                             {"UnknownInsertColumn", "PGRST204", false, 400},
                             {"NoRelationship", "PGRST200", false, 400},
                             {"AmbiguousEmbedding", "PGRST201", false, 300},
                             {"FunctionNotFound", "PGRST202", false, 404},
                             {"TableNotFound", "PGRST205", false, 404},
                             {"InvalidPath", "PGRST125", false, 404},
                             {"SchemaNotExposed", "PGRST106", false, 406},
                             {"BadToken", "PGRST301", false, 401},
                             {"ExpiredToken", "PGRST303", false, 401},
                             {"DatabaseUnreachable", "PGRST000", false, 503},
                             {"DatabaseConnectionLost", "PGRST001", true, 503},
                             {"SchemaCacheNotLoaded", "PGRST002", false, 503},
                             {"UnknownPgrstCode", "PGRST999", false, 500},
                             {"UniqueViolation", "23505", true, 409},
                             {"ForeignKeyViolation", "23503", true, 409},
                             {"NotNullViolation", "23502", true, 400},
                             {"CheckViolation", "23514", true, 400},
                             {"InvalidTextRepresentation", "22P02", false, 400},
                             {"StringTooLong", "22001", false, 400},
                             {"UndefinedColumn", "42703", false, 400},
                             {"UndefinedTable", "42P01", false, 404},
                             {"RaiseException", "P0001", true, 400},
                             {"OtherPlpgsqlError", "P0002", true, 500},
                             {"PermissionDeniedAnonymous", "42501", false, 401},
                             {"PermissionDeniedSignedIn", "42501", true, 403},
                             {"ConnectionException", "08006", false, 503},
                             {"LockNotAvailable", "55P03", true, 500},
                             {"InternalError", "XX000", false, 500},
                             {"BodyTooLarge", std::string(kBodyTooLargeCode), false, 413},
                             {"HeaderTooLarge", std::string(kHeaderTooLargeCode), false, 431},
                             {"MalformedRequest", std::string(kMalformedRequestCode), false, 400},
                             {"NotACode", "bogus", false, 500},
                             {"LowercaseLooksLikeAClass", "22p02", false, 500},
                             {"Empty", "", false, 500},
                         }),
                         [](const auto& info) { return info.param.name; });

// Absent optionals serialize as null, and the exact string comparison also pins the key order:
// code, message, details, hint.
TEST(ErrorBodyTest, HasAllFourKeysWithNullForAbsentParts) {
  ApiError error;
  error.code = "PGRST116";
  error.message = "JSON object requested, multiple (or no) rows returned";
  EXPECT_EQ(
      ErrorBody(error),
      R"({"code":"PGRST116","message":"JSON object requested, multiple (or no) rows returned",)"
      R"("details":null,"hint":null})");
}

// Compared after parsing, so the escaped quotes and newline are checked by round trip; an empty
// hint stays "" and is not turned into null.
TEST(ErrorBodyTest, EscapesTextAndKeepsDetailsAndHint) {
  ApiError error;
  error.code = "23505";
  error.message = "duplicate key value violates unique constraint \"t_pkey\"";
  error.details = "Key (id)=(1) already exists.\n";
  error.hint = "";
  const auto body = boost::json::parse(ErrorBody(error));
  EXPECT_EQ(body, (boost::json::object{{"code", "23505"},
                                       {"message", error.message},
                                       {"details", "Key (id)=(1) already exists.\n"},
                                       {"hint", ""}}));
}

}  // namespace
}  // namespace lumeric::http
