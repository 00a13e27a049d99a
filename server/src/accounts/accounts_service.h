// The accounts service: sign-up, password sign-in, refresh-token rotation, the current user and
// its changes, sign-out, and the e-mailed links (confirmation, recovery, address change) with
// their verification. Plain structs in and out; every bit of state (sessions, tokens, rate-limit
// counters) lives in the database, so server processes sharing one database act as one. Not the
// wire format (auth_api.h) nor statuses (the HTTP edge's error table).
#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account.h"
#include "accounts/account_error.h"
#include "accounts/account_store.h"
#include "accounts/password_hasher.h"
#include "accounts/rate_counter.h"
#include "accounts/redirect_policy.h"
#include "accounts/sign_up_gate.h"
#include "auth/jwt.h"
#include "auth/session_check.h"
#include "common/clock.h"
#include "db/database.h"
#include "mail/mailer.h"

namespace lumeric::accounts {

inline constexpr size_t kMinPasswordCharacters = 6;
// A refresh token presented again this soon after its rotation still refreshes: two tabs of one
// browser refresh with the same token at nearly the same time.
inline constexpr int64_t kRefreshReuseSeconds = 10;
inline constexpr int64_t kRecoveryLinkSeconds = 60 * 60;
inline constexpr int64_t kConfirmationLinkSeconds = 24 * 60 * 60;
// User metadata rides in every access token, and a token must fit in a request header.
inline constexpr size_t kMaxUserMetadataBytes = 16 * 1024;

struct AccountsSettings {
  std::string jwt_secret{};
  // The service's public address: links in e-mails lead to `<public_url>/auth/v1/verify`.
  std::string public_url{};
  // Where links and redirects may lead; anything else gets `site_url`.
  std::vector<std::string> redirect_urls{};
  std::string site_url{};
  PasswordHashCost password_hash_cost = PasswordHashCost::kInteractive;
  // On: sign-up answers without a session and mails a confirmation link (OD-12).
  bool confirm_email = false;
  RateLimit sign_in_failures_per_email{.max_hits = 5, .window_seconds = 5 * 60};
  RateLimit sign_in_failures_per_address{.max_hits = 30, .window_seconds = 5 * 60};
  RateLimit mails_per_address{.max_hits = 1, .window_seconds = 60};
  RateLimit sign_ups_per_address{.max_hits = 10, .window_seconds = 60 * 60};
};

struct SignUpRequest {
  std::string email{};
  std::string password{};
  boost::json::object data{};  // becomes the account's user_metadata
  std::string redirect_to{};   // where the confirmation link leads
  std::string remote_address{};
  std::string captcha_token{};
};

struct SignUpOutcome {
  // The new account, or for an address that has one already a stand-in without identities
  // (nothing is written or sent then).
  Account user;
  std::optional<Session> session;  // none while the address waits for its confirmation link
};

struct UserChanges {
  std::optional<std::string> email{};         // confirmed by a link to the new address
  std::optional<std::string> password{};      // at least kMinPasswordCharacters characters
  std::optional<boost::json::object> data{};  // merged into user_metadata; null values remove
  std::string redirect_to{};                  // where the address-change link leads
};

class AccountsService final : public auth::SessionLookup {
 public:
  // Receives a line about a failure the caller is not told of (a recovery mail that could not
  // be sent: answering it would tell whether the address has an account). Thread-safe.
  using LogSink = std::function<void(std::string_view line)>;

  // Every reference must outlive the service; `gate` may be null (no captcha).
  AccountsService(AccountsSettings settings, db::Database& database, mail::Mailer& mailer,
                  const Clock& clock, const SignUpGate* gate, LogSink log);

  // Errors: kAnonymousProviderDisabled without e-mail and password; kValidationFailed without
  // one of them or for metadata over kMaxUserMetadataBytes; kEmailAddressInvalid; kWeakPassword; kCaptchaFailed without a pass (when
  // gated); kOverRequestRateLimit past the sign-ups of `remote_address`; kEmailSendFailed when
  // the confirmation mail cannot be sent (the account exists).
  Result<SignUpOutcome, AccountError> SignUp(const SignUpRequest& request);

  // Errors: kValidationFailed; kOverRequestRateLimit after too many attempts from the address, or
  // for the e-mail from the address, that did not sign in; kInvalidCredentials; kEmailNotConfirmed (only with the right password).
  Result<Session, AccountError> SignInWithPassword(std::string_view email,
                                                   std::string_view password,
                                                   std::string_view remote_address);

  // A new session for a live refresh token, which is revoked. Errors: kRefreshTokenNotFound;
  // kRefreshTokenAlreadyUsed for a revoked one outside the reuse window, which also ends its
  // session (a replayed token means it leaked).
  Result<Session, AccountError> Refresh(std::string_view refresh_token);

  // The account of a valid access token whose session is live. Errors: kNoAuthorization for an
  // empty token; kBadJwt; kSessionNotFound; kUserNotFound.
  Result<Account, AccountError> CurrentUser(std::string_view access_token);

  // A new password ends the account's other sessions. Errors: those of CurrentUser;
  // kValidationFailed (also for metadata that would grow over
  // kMaxUserMetadataBytes), kEmailAddressInvalid, kWeakPassword,
  // kSamePassword, kEmailExists, kOverEmailSendRateLimit; kEmailSendFailed.
  Result<Account, AccountError> UpdateUser(std::string_view access_token,
                                           const UserChanges& changes);

  // Ends sessions of the token's account. A session already ended is not an error. Errors:
  // kNoAuthorization; kBadJwt.
  AccountStatus SignOut(std::string_view access_token, SignOutScope scope);

  // Mails a recovery link when `email` has an account; answers the same either way. Errors:
  // kEmailAddressInvalid; kOverEmailSendRateLimit (counted per address, account or not).
  AccountStatus Recover(std::string_view email, std::string_view redirect_to);

  // A recovery token for `email`'s account without mailing it, for the program that owns this
  // data on the author's own machine (the desktop's in-process backend), which hands it to its
  // window at once; none when there is no such account. Errors: kEmailAddressInvalid.
  Result<std::optional<std::string>, AccountError> RecoveryTokenHere(std::string_view email);

  // Mails the link of `type` again (kSignup: to an unconfirmed account; kEmailChange: to the
  // address a change waits for); answers the same when there is nothing to send. Errors:
  // kValidationFailed for a recovery type; kEmailAddressInvalid; kOverEmailSendRateLimit;
  // kEmailSendFailed.
  AccountStatus Resend(LinkType type, std::string_view email, std::string_view redirect_to);

  // Uses up a link token of `type`: confirms the address (kSignup, and kRecovery, which proves
  // it too) or moves the account to its new address (kEmailChange), then signs in. Errors:
  // kOtpExpired for a token that is unknown, used, of another type or past its lifetime;
  // kEmailExists when the new address was taken meanwhile.
  Result<Session, AccountError> Verify(LinkType type, std::string_view token);

  // Whether the session exists and belongs to the account, which exists.
  Result<bool> IsSessionLive(std::string_view user_id, std::string_view session_id) const override;

  // Where a browser is sent for `requested` (RedirectPolicy).
  std::string ResolveRedirect(std::string_view requested) const;

  bool confirm_email() const { return settings_.confirm_email; }

 private:
  struct Authenticated {
    Account account;
    std::string session_id;
  };
  // The claims of a valid, unexpired user access token (kNoAuthorization, kBadJwt).
  Result<auth::AccessTokenClaims, AccountError> VerifiedClaims(std::string_view access_token) const;
  // Those claims, whose session is live and whose account exists.
  Result<Authenticated, AccountError> Authenticate(std::string_view access_token);
  // Runs `body` with the store of one transaction; commits unless it fails with
  // kUnexpectedFailure (a database failure may have left half a change).
  template <typename T>
  Result<T, AccountError> InTransaction(
      db::TxMode mode, const std::function<Result<T, AccountError>(AccountStore&)>& body) const;
  // A new session of `account` in the store's transaction; its refresh token.
  Result<std::string, AccountError> StartSession(AccountStore& store, const Account& account,
                                                 std::string_view method, int64_t now,
                                                 std::string& session_id);
  // Writes `account` as signed in at `now` (ending a deactivation, OD-8) and starts a session.
  Result<std::string, AccountError> CompleteSignIn(AccountStore& store, Account& account,
                                                   std::string_view method, int64_t now,
                                                   std::string& session_id);
  Session MakeSession(const Account& account, const std::string& session_id,
                      std::string_view method, int64_t authenticated_at,
                      std::string refresh_token) const;
  std::string LinkFor(LinkType type, const std::string& token, std::string_view redirect_to) const;
  // A new recovery token stored for the account of `address`, or none without an account.
  Result<std::optional<std::string>, AccountError> PutRecoveryToken(const std::string& address,
                                                                    bool count_mail);
  // Counts a mail to `address`; kOverEmailSendRateLimit past the limit.
  AccountStatus CountMail(AccountStore& store, const std::string& address, int64_t now);

  AccountsSettings settings_;
  db::Database& database_;
  mail::Mailer& mailer_;
  const Clock& clock_;
  const SignUpGate* gate_;
  LogSink log_;
  PasswordHasher hasher_;
  RedirectPolicy redirects_;
  // Verified against when an e-mail has no account, so a sign-in costs the same either way. Made
  // at the first sign-in of any e-mail rather than at start-up, where its hash delays the window.
  const std::string& StandInHash() const;
  mutable std::once_flag stand_in_made_;
  mutable std::string stand_in_hash_;
};

}  // namespace lumeric::accounts
