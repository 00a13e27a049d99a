/*
 * Turns each accounts HTTP call into a request to the shared AccountsService and the service's
 * result back into an AuthReply. Every endpoint first checks the method, then reads the
 * form-encoded query through QueryParameter and the JSON body through BodyObject, TextMember and
 * ObjectMember. It passes the typed values to the service and wraps the result with JsonReply or a
 * bare status. Any failure leaves early as an AccountError through RETURN_IF_ERROR and
 * ASSIGN_OR_RETURN, so later steps only see valid input. GET /verify is the one redirect: it puts
 * the session or the error into the target's fragment.
 */
#include "accounts/auth_api.h"

#include <boost/json/serialize.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/parse_query.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <cctype>
#include <initializer_list>

#include "accounts/account_json.h"
#include "store/json_canonical.h"

namespace lumeric::accounts {

namespace {

namespace json = boost::json;
namespace urls = boost::urls;
using enum AccountErrorCode;

// Accounts calls carry an e-mail, a password and a little metadata.
constexpr size_t kMaxBodyBytes = size_t{64} * 1024;

// Builds the error side of every Result in this file; endpoints return it directly or through the
// macros.
AccountError Error(AccountErrorCode code, std::string message) {
  return {.code = code, .message = std::move(message)};
}

// Compares methods exactly, so a lowercase "post" is refused like any unlisted method.
// std::monostate is the success value of AccountStatus.
AccountStatus AllowMethods(const AuthCall& call, std::initializer_list<std::string_view> methods) {
  for (std::string_view method : methods) {
    if (call.method == method) return std::monostate{};
  }
  return Error(kMethodNotAllowed, "Method " + call.method + " is not allowed here");
}

// The decoded value of query parameter `name` (`+` is a space); empty when absent or malformed.
std::string QueryParameter(std::string_view query, std::string_view name) {
  // A query that parse_query rejects gives the empty string, just as an absent parameter does, so
  // callers cannot tell the two apart.
  auto params = urls::parse_query(query);
  if (!params) return {};
  const urls::encoding_opts form(/*space_as_plus=*/true);
  for (const urls::param_pct_view param : *params) {
    // Keys are decoded before comparing, so a percent-encoded key still matches. The first match
    // wins, and a key with no `=` gives an empty value.
    if (param.key.decode(form) == name) return param.has_value ? param.value.decode(form) : "";
  }
  return {};
}

// Reads the request body as a JSON object, or returns the AccountError that rejects it.
Result<json::object, AccountError> BodyObject(std::string_view body) {
  // The size check runs before parsing, so a body over 64 KiB is refused as kRequestTooLarge
  // without being parsed.
  if (body.size() > kMaxBodyBytes) return Error(kRequestTooLarge, "Request body is too large");
  // An empty body counts as {}, so endpoints called without a body still reach their own field
  // checks.
  if (body.empty()) return json::object();
  std::optional<json::value> value = store::ParseJson(body);
  // Arrays, scalars and text that store::ParseJson cannot read all end here as kValidationFailed.
  if (!value || !value->is_object()) {
    return Error(kValidationFailed, "Could not read the request body as a JSON object");
  }
  return std::move(value->as_object());
}

// A string member; empty when absent or null.
Result<std::string, AccountError> TextMember(const json::object& object, std::string_view key) {
  // if_contains gives null for a missing key. Absent and JSON null both yield "", so they look the
  // same as an explicit empty string.
  const json::value* value = object.if_contains(key);
  if (value == nullptr || value->is_null()) return std::string();
  // A non-string is refused by key name; for example {"email":1} gives "email must be a string".
  if (!value->is_string()) return Error(kValidationFailed, std::string(key) + " must be a string");
  return std::string(value->get_string());
}

// An object member (metadata); nullopt when absent or null.
Result<std::optional<json::object>, AccountError> ObjectMember(const json::object& object,
                                                               std::string_view key) {
  const json::value* value = object.if_contains(key);
  if (value == nullptr || value->is_null()) return std::optional<json::object>();
  // An array such as "data":[] is refused here, as the malformed-calls test checks.
  if (!value->is_object()) return Error(kValidationFailed, std::string(key) + " must be an object");
  return std::optional<json::object>(value->get_object());
}

// Lowers each of the first seven characters to match the scheme case-insensitively, then trims
// spaces from both ends of the rest. Any other scheme gives "". For example, "Basic abc" fails on
// its second letter, and "Bearer  tok " gives "tok".
std::string BearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "bearer ";
  // The header must be longer than "bearer ", so a bare scheme gives "", as a run of spaces after
  // it does once trimmed.
  if (authorization.size() <= kScheme.size()) return {};
  for (size_t i = 0; i < kScheme.size(); ++i) {
    // The cast keeps bytes above 127 non-negative, because std::tolower is undefined for negative
    // values other than EOF.
    if (std::tolower(static_cast<unsigned char>(authorization[i])) != kScheme[i]) return {};
  }
  std::string_view token = authorization.substr(kScheme.size());
  while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
  while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
  return std::string(token);
}

AuthReply JsonReply(const json::object& object) {
  // Every JSON answer is a 200 with no location.
  return {.status = 200, .body = json::serialize(object), .location = {}};
}

std::string FormEncoded(std::string_view text) {
  // Percent-encodes everything outside the unreserved set, so a space becomes %20, not `+`. For
  // example, "Email link is invalid" becomes Email%20link%20is%20invalid, as the redirect test
  // expects.
  return urls::encode(text, urls::unreserved_chars);
}

// `target` with `fragment` as its fragment (an existing one replaced).
std::string WithFragment(const std::string& target, const std::string& fragment) {
  return target.substr(0, target.find('#')) + "#" + fragment;
}

std::string SessionFragment(const Session& session, LinkType type) {
  // The fragment carries both tokens, both expiry values and the link type's wire name; token_type
  // is always bearer.
  return "access_token=" + session.access_token +
         "&expires_at=" + std::to_string(session.expires_at) +
         "&expires_in=" + std::to_string(session.expires_in) +
         "&refresh_token=" + session.refresh_token +
         "&token_type=bearer&type=" + std::string(LinkTypeName(type));
}

std::string ErrorFragment(const AccountError& error) {
  // An expired link gets a fixed description, and every other error carries its own message,
  // percent-encoded. error_code is the code's wire name, such as otp_expired.
  const bool expired = error.code == kOtpExpired;
  return "error=access_denied&error_code=" + std::string(AccountErrorName(error.code)) +
         "&error_description=" +
         FormEncoded(expired ? "Email link is invalid or has expired" : error.message);
}

}  // namespace

AuthApi::Answer AuthApi::SignUp(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"POST"}));
  ASSIGN_OR_RETURN(auto body, BodyObject(call.body));
  ASSIGN_OR_RETURN(auto email, TextMember(body, "email"));
  ASSIGN_OR_RETURN(auto password, TextMember(body, "password"));
  ASSIGN_OR_RETURN(auto data, ObjectMember(body, "data"));
  // data defaults to an empty object when absent or null; redirect_to comes from the query, not
  // the body.
  SignUpRequest request{.email = email,
                        .password = password,
                        .data = data.value_or(json::object()),
                        .redirect_to = QueryParameter(call.query, "redirect_to"),
                        .remote_address = call.remote_address};
  // When gotrue_meta_security is present but has no captcha_token, the token is set to "". When
  // the object is absent, request.captcha_token keeps its default.
  ASSIGN_OR_RETURN(auto security, ObjectMember(body, "gotrue_meta_security"));
  if (security) {
    ASSIGN_OR_RETURN(auto captcha, TextMember(*security, "captcha_token"));
    request.captcha_token = captcha;
  }
  // A taken address is not an error at this layer. The test shows that the reply is then a user
  // with no identities and no access_token.
  ASSIGN_OR_RETURN(auto outcome, service_.SignUp(request));
  // A session when the account is ready; the bare user while it waits for its confirmation.
  return JsonReply(outcome.session ? SessionJson(*outcome.session) : UserJson(outcome.user));
}

AuthApi::Answer AuthApi::Token(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"POST"}));
  // The body is read before grant_type is examined, so a malformed body fails first, whatever the
  // grant.
  ASSIGN_OR_RETURN(auto body, BodyObject(call.body));
  const std::string grant_type = QueryParameter(call.query, "grant_type");
  // The lambda lets each branch use ASSIGN_OR_RETURN into one Result<Session>, which is turned
  // into the reply in one place.
  auto session = [&]() -> Result<Session, AccountError> {
    if (grant_type == "password") {
      ASSIGN_OR_RETURN(auto email, TextMember(body, "email"));
      ASSIGN_OR_RETURN(auto password, TextMember(body, "password"));
      return service_.SignInWithPassword(email, password, call.remote_address);
    }
    if (grant_type == "refresh_token") {
      ASSIGN_OR_RETURN(auto refresh_token, TextMember(body, "refresh_token"));
      return service_.Refresh(refresh_token);
    }
    if (grant_type == "pkce") {
      // Links and sign-ins use the implicit flow: no code was ever handed out.
      return Error(kFlowStateNotFound, "invalid flow state, no valid flow state found");
    }
    // A missing grant_type reads as "" and also lands here.
    return Error(kValidationFailed, "unsupported_grant_type");
  }();
  if (!session.ok()) return session.error();
  return JsonReply(SessionJson(*session));
}

AuthApi::Answer AuthApi::User(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"GET", "PUT"}));
  // The token is extracted before the method split and passed on even when empty. The tests show
  // that the service answers kNoAuthorization for no bearer and kBadJwt for a token it cannot
  // read.
  const std::string token = BearerToken(call.authorization);
  if (call.method == "GET") {
    ASSIGN_OR_RETURN(auto account, service_.CurrentUser(token));
    return JsonReply(UserJson(account));
  }
  ASSIGN_OR_RETURN(auto body, BodyObject(call.body));
  UserChanges changes{.redirect_to = QueryParameter(call.query, "redirect_to")};
  // Only keys present in the body are written. An absent email leaves changes.email as nullopt,
  // while "email":null sets it to "".
  for (auto [key, field] :
       {std::pair<std::string_view, std::optional<std::string>*>{"email", &changes.email},
        {"password", &changes.password}}) {
    if (!body.contains(key)) continue;
    ASSIGN_OR_RETURN(auto text, TextMember(body, key));
    *field = text;
  }
  // changes.data stays nullopt when data is absent or null.
  ASSIGN_OR_RETURN(auto data, ObjectMember(body, "data"));
  changes.data = data;
  ASSIGN_OR_RETURN(auto account, service_.UpdateUser(token, changes));
  return JsonReply(UserJson(account));
}

AuthApi::Answer AuthApi::Logout(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"POST"}));
  const std::string scope_name = QueryParameter(call.query, "scope");
  // An empty or missing scope means global. Anything besides global, local and others is refused
  // before the service is called.
  SignOutScope scope = SignOutScope::kGlobal;
  if (scope_name == "local") {
    scope = SignOutScope::kLocal;
  } else if (scope_name == "others") {
    scope = SignOutScope::kOthers;
  } else if (!scope_name.empty() && scope_name != "global") {
    return Error(kValidationFailed, "scope must be global, local or others");
  }
  // The bearer may be empty; that case is left to SignOut. Success is a 204 with an empty body.
  if (auto done = service_.SignOut(BearerToken(call.authorization), scope); !done.ok()) {
    return done.error();
  }
  return AuthReply{.status = 204, .body = {}, .location = {}};
}

AuthApi::Answer AuthApi::Recover(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"POST"}));
  ASSIGN_OR_RETURN(auto body, BodyObject(call.body));
  ASSIGN_OR_RETURN(auto email, TextMember(body, "email"));
  // On success the reply is {}; the recovery test shows this same reply for an unknown address.
  RETURN_IF_ERROR(service_.Recover(email, QueryParameter(call.query, "redirect_to")));
  return JsonReply({});
}

AuthApi::Answer AuthApi::Verify(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"GET", "POST"}));
  if (call.method == "GET") {
    // redirect_to goes through ResolveRedirect first, so only a target the service accepts is
    // used. The test shows an unlisted host replaced by the site URL.
    const std::string target = service_.ResolveRedirect(QueryParameter(call.query, "redirect_to"));
    const std::optional<LinkType> type = LinkTypeFromName(QueryParameter(call.query, "type"));
    // An unknown or missing type skips the service and is reported like an expired link.
    auto session = type ? service_.Verify(*type, QueryParameter(call.query, "token"))
                        : Result<Session, AccountError>(
                              Error(kOtpExpired, "Email link is invalid or has expired"));
    const std::string fragment =
        session.ok() ? SessionFragment(*session, *type) : ErrorFragment(session.error());
    // Failures still answer ok with a 303, so the browser lands on the app with the error in the
    // fragment rather than on a JSON error.
    return AuthReply{.status = 303, .body = {}, .location = WithFragment(target, fragment)};
  }
  ASSIGN_OR_RETURN(auto body, BodyObject(call.body));
  ASSIGN_OR_RETURN(auto type_name, TextMember(body, "type"));
  ASSIGN_OR_RETURN(auto token_hash, TextMember(body, "token_hash"));
  const std::optional<LinkType> type = LinkTypeFromName(type_name);
  // An unknown type is refused before any token lookup; for example, "magiclink" fails here in the
  // tests.
  if (!type) return Error(kValidationFailed, "type must be signup, recovery or email_change");
  // The links carry the token itself; codes typed from an e-mail are never sent.
  ASSIGN_OR_RETURN(auto session, service_.Verify(*type, token_hash));
  return JsonReply(SessionJson(session));
}

AuthApi::Answer AuthApi::Resend(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"POST"}));
  ASSIGN_OR_RETURN(auto body, BodyObject(call.body));
  ASSIGN_OR_RETURN(auto type_name, TextMember(body, "type"));
  ASSIGN_OR_RETURN(auto email, TextMember(body, "email"));
  const std::optional<LinkType> type = LinkTypeFromName(type_name);
  // Any name LinkTypeFromName accepts passes this check. The test's refusal of "recovery" is
  // therefore returned by service_.Resend.
  if (!type) return Error(kValidationFailed, "type must be signup or email_change");
  RETURN_IF_ERROR(service_.Resend(*type, email, QueryParameter(call.query, "redirect_to")));
  return JsonReply({});
}

AuthApi::Answer AuthApi::Settings(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"GET"}));
  // mailer_autoconfirm is the inverse of the service's confirm_email setting. Every other flag is
  // fixed, and e-mail is the only sign-in reported as enabled.
  return JsonReply({
      {"external", {{"email", true}, {"phone", false}, {"anonymous_users", false}}},
      {"disable_signup", false},
      {"mailer_autoconfirm", !service_.confirm_email()},
      {"phone_autoconfirm", false},
      {"sms_provider", ""},
      {"saml_enabled", false},
  });
}

AuthApi::Answer AuthApi::Health(const AuthCall& call) const {
  RETURN_IF_ERROR(AllowMethods(call, {"GET"}));
  // A fixed answer that touches neither the service nor the database.
  return JsonReply({{"name", "lumeric-accounts"},
                    {"description", "Accounts, sessions and e-mailed links of Lumeric"}});
}

AuthApi::Answer AuthApi::NotFound(const AuthCall&) const {
  // Ignores the call entirely and refuses any method the same way.
  return Error(kNotFound, "No accounts endpoint at this path");
}

}  // namespace lumeric::accounts
