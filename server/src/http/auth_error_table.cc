/*
 * Maps each accounts error code to its HTTP status by a linear search of one constant table, and
 * builds the JSON error answer carrying that status, a content type and the version header. A code
 * without a row answers 500, and the weak-password details appear only when the error holds
 * reasons.
 */
#include "http/auth_error_table.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <iterator>
#include <string>

namespace lumeric::http {

namespace {

using enum accounts::AccountErrorCode;

// One table row: an accounts error code and the status it is answered with.
struct CodeStatus {
  accounts::AccountErrorCode code;
  int status;
};

// The documented auth server's statuses (wire-protocol §5.4).
constexpr CodeStatus kStatuses[] = {
    {kValidationFailed, 400},
    {kRequestTooLarge, 413},
    {kEmailAddressInvalid, 400},
    {kWeakPassword, 422},
    {kSamePassword, 422},
    {kEmailExists, 422},
    {kAnonymousProviderDisabled, 422},
    {kCaptchaFailed, 400},
    {kInvalidCredentials, 400},
    {kEmailNotConfirmed, 400},
    {kOverRequestRateLimit, 429},
    {kOverEmailSendRateLimit, 429},
    {kRefreshTokenNotFound, 400},
    {kRefreshTokenAlreadyUsed, 400},
    {kNoAuthorization, 401},
    {kBadJwt, 403},
    {kSessionNotFound, 403},
    {kUserNotFound, 403},
    {kOtpExpired, 403},
    {kFlowStateNotFound, 404},
    {kNotFound, 404},
    {kMethodNotAllowed, 405},
    {kEmailSendFailed, 500},
    {kUnexpectedFailure, 500},
};

constexpr std::string_view kApiVersion = "2024-01-01";

}  // namespace

int HttpStatusForAccountError(accounts::AccountErrorCode code) {
  auto found = std::find_if(std::begin(kStatuses), std::end(kStatuses),
                            [&](const CodeStatus& entry) { return entry.code == code; });
  // A code with no row in kStatuses falls back to 500, so a new code needs its row here to get a
  // 4xx.
  return found == std::end(kStatuses) ? 500 : found->status;
}

HttpResponse AccountErrorResponse(const accounts::AccountError& error) {
  const std::string code(accounts::AccountErrorName(error.code));
  // code and error_code carry the same name, so a reader of either field sees it.
  boost::json::object body{{"code", code}, {"error_code", code}, {"msg", error.message}};
  // The weak_password object is added only when reasons exist, and repeats the message beside
  // them.
  if (!error.weak_password_reasons.empty()) {
    boost::json::array reasons(error.weak_password_reasons.begin(),
                               error.weak_password_reasons.end());
    body["weak_password"] = {{"reasons", std::move(reasons)}, {"message", error.message}};
  }
  // The status comes from the same lookup, so body and status agree for every code.
  return {.status = HttpStatusForAccountError(error.code),
          .headers = {{"Content-Type", "application/json; charset=utf-8"},
                      {"X-Supabase-Api-Version", std::string(kApiVersion)}},
          .body = boost::json::serialize(body)};
}

}  // namespace lumeric::http
