/*
 * Tests that account errors map to the HTTP statuses and JSON bodies the client expects. A table
 * of codes is checked one by one against HttpStatusForAccountError. A sweep over every code in the
 * enum's range checks where the 4xx/5xx split falls. Two more checks cover the body
 * AccountErrorResponse writes.
 */
#include "http/auth_error_table.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace lumeric::http {
namespace {

using accounts::AccountError;
using enum accounts::AccountErrorCode;

// Finds a header by a linear search for an exact, case-sensitive name, and the first match wins.
// An absent header gives an empty view, which is unequal to any non-empty expected value.
std::string_view HeaderOf(const HttpResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (key == name) return value;
  }
  return {};
}

TEST(AuthErrorTableTest, GivesTheStatusesTheClientLibraryReads) {
  struct Case {
    accounts::AccountErrorCode code;
    int status;
  };
  const Case cases[] = {
      {kInvalidCredentials, 400},   {kEmailNotConfirmed, 400},
      {kWeakPassword, 422},         {kEmailExists, 422},
      {kOverRequestRateLimit, 429}, {kOverEmailSendRateLimit, 429},
      {kNoAuthorization, 401},      {kBadJwt, 403},
      {kSessionNotFound, 403},      {kOtpExpired, 403},
      {kFlowStateNotFound, 404},    {kUnexpectedFailure, 500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpStatusForAccountError(c.code), c.status) << accounts::AccountErrorName(c.code);
  }
}

// The client library loses the message and code of a 5xx answer, so only the server's own
// failures may have one.
TEST(AuthErrorTableTest, OnlyTheServersOwnFailuresAre5xx) {
  // Walks the enum by its integer values, so this relies on kValidationFailed being the first code
  // and kUnexpectedFailure the last, with no gaps; a code added outside that range goes unchecked.
  for (int i = static_cast<int>(kValidationFailed); i <= static_cast<int>(kUnexpectedFailure);
       ++i) {
    const auto code = static_cast<accounts::AccountErrorCode>(i);
    const int status = HttpStatusForAccountError(code);
    // Only these two codes may be 5xx. For example, kOverRequestRateLimit gives 429, so `status >=
    // 500` is false and matches `own == false`.
    const bool own = code == kEmailSendFailed || code == kUnexpectedFailure;
    EXPECT_EQ(status >= 500, own) << accounts::AccountErrorName(code) << " " << status;
    EXPECT_GE(status, 400) << accounts::AccountErrorName(code);
  }
}

TEST(AuthErrorTableTest, WritesTheCodeTwiceTheMessageAndTheApiVersion) {
  const HttpResponse response =
      AccountErrorResponse({.code = kInvalidCredentials, .message = "Invalid login credentials"});
  EXPECT_EQ(response.status, 400);
  EXPECT_EQ(HeaderOf(response, "X-Supabase-Api-Version"), "2024-01-01");
  // Bodies are compared as parsed JSON, so key order and whitespace in the expected text don't
  // matter; the code must appear under both "code" and "error_code".
  EXPECT_EQ(boost::json::parse(response.body),
            boost::json::parse(R"({"code":"invalid_credentials","error_code":"invalid_credentials",
                                   "msg":"Invalid login credentials"})"));
}

TEST(AuthErrorTableTest, NamesTheReasonsOfAWeakPassword) {
  const HttpResponse response = AccountErrorResponse(
      {.code = kWeakPassword, .message = "Too short", .weak_password_reasons = {"length"}});
  EXPECT_EQ(response.status, 422);
  // Only the weak_password member is compared: the reasons list plus the message, repeated inside
  // it.
  EXPECT_EQ(boost::json::parse(response.body).at("weak_password"),
            boost::json::parse(R"({"reasons":["length"],"message":"Too short"})"));
}

}  // namespace
}  // namespace lumeric::http
