/*
 * Maps each AccountErrorCode to its wire name, the snake_case string the client library reads as
 * `code`.
 */
#include "accounts/account_error.h"

namespace lumeric::accounts {

std::string_view AccountErrorName(AccountErrorCode code) {
  using enum AccountErrorCode;
  // Names every enumerator with no default, so a compiler warning for unhandled enum values can
  // point at a new code left without a name.
  switch (code) {
    case kValidationFailed:
      return "validation_failed";
    case kRequestTooLarge:
      return "request_too_large";
    case kEmailAddressInvalid:
      return "email_address_invalid";
    case kWeakPassword:
      return "weak_password";
    case kSamePassword:
      return "same_password";
    case kEmailExists:
      return "email_exists";
    case kAnonymousProviderDisabled:
      return "anonymous_provider_disabled";
    case kCaptchaFailed:
      return "captcha_failed";
    case kInvalidCredentials:
      return "invalid_credentials";
    case kEmailNotConfirmed:
      return "email_not_confirmed";
    case kOverRequestRateLimit:
      return "over_request_rate_limit";
    case kOverEmailSendRateLimit:
      return "over_email_send_rate_limit";
    case kRefreshTokenNotFound:
      return "refresh_token_not_found";
    case kRefreshTokenAlreadyUsed:
      return "refresh_token_already_used";
    case kNoAuthorization:
      return "no_authorization";
    case kBadJwt:
      return "bad_jwt";
    case kSessionNotFound:
      return "session_not_found";
    case kUserNotFound:
      return "user_not_found";
    case kOtpExpired:
      return "otp_expired";
    case kFlowStateNotFound:
      return "flow_state_not_found";
    case kNotFound:
      return "not_found";
    case kMethodNotAllowed:
      return "method_not_allowed";
    case kEmailSendFailed:
      return "email_send_failed";
    case kUnexpectedFailure:
      return "unexpected_failure";
  }
  // Reached only by a value outside the enumerators, for example one made by a cast. It answers
  // with the same name as kUnexpectedFailure, so the client always receives a known code.
  return "unexpected_failure";
}

}  // namespace lumeric::accounts
