// The expected failures of the accounts service: one closed set, each with its wire code (the
// `code` the client library reads) and a message for people. The HTTP edge gives each its status
// in one table (http/auth_error_table.h); the service never picks a status.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/status.h"

namespace lumeric::accounts {

enum class AccountErrorCode {
  kValidationFailed,           // a malformed body, a missing field, an unknown grant type
  kRequestTooLarge,            // a body beyond what an accounts call needs
  kEmailAddressInvalid,        // not an e-mail address
  kWeakPassword,               // shorter than the policy allows
  kSamePassword,               // a new password equal to the old one
  kEmailExists,                // an address change to an address another account has
  kAnonymousProviderDisabled,  // sign-up without e-mail and password
  kCaptchaFailed,              // sign-up without the pass of a solved captcha
  kInvalidCredentials,         // wrong e-mail or password
  kEmailNotConfirmed,          // password sign-in before the confirmation link was opened
  kOverRequestRateLimit,       // too many failed sign-ins
  kOverEmailSendRateLimit,     // too many e-mails to one address
  kRefreshTokenNotFound,       // unknown or revoked refresh token
  kRefreshTokenAlreadyUsed,    // a rotated refresh token presented after the reuse window
  kNoAuthorization,            // a user call without a bearer token
  kBadJwt,                     // a bearer that is not a valid, unexpired access token
  kSessionNotFound,            // the token's session was signed out
  kUserNotFound,               // the token's account is gone
  kOtpExpired,                 // a link token that is unknown, used, expired or of another type
  kFlowStateNotFound,          // a PKCE code this server never issued
  kNotFound,                   // no such accounts endpoint
  kMethodNotAllowed,           // an endpoint called with a method it does not answer
  kEmailSendFailed,            // the mailer refused a message the caller is waiting for
  kUnexpectedFailure,          // the database failed; nothing was changed
};

struct AccountError {
  AccountErrorCode code;
  std::string message;
  std::vector<std::string> weak_password_reasons{};  // kWeakPassword: "length"
};

// The wire code of `code`: "invalid_credentials", "otp_expired", ...
std::string_view AccountErrorName(AccountErrorCode code);

// A step that succeeds with no value.
using AccountStatus = Result<std::monostate, AccountError>;

}  // namespace lumeric::accounts
