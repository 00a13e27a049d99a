/*
 * Runs the account flows: sign-up, password and link sign-in, token refresh, user updates,
 * sign-out and recovery. Each flow checks its input outside the database, then reads and writes
 * through InTransaction, which hands the body an AccountStore and commits unless the body failed
 * with kUnexpectedFailure, so writes made before a business error (such as a rate-limit count) are
 * kept. Password hashing and mail happen outside transactions, and mail only after the commit.
 * Sign-ins end in CompleteSignIn, which stores a session and a hashed refresh token, and
 * MakeSession then mints the access token from the account and the session id.
 */
#include "accounts/accounts_service.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/encode.hpp>
#include <boost/url/rfc/unreserved_chars.hpp>
#include <cctype>
#include <utility>

#include "accounts/account_emails.h"
#include "accounts/opaque_token.h"
#include "auth/jwt.h"
#include "store/ids.h"

namespace lumeric::accounts {

namespace {

using enum AccountErrorCode;

// These are the method names stored with each session and sent back in the token's amr claim; a
// refresh reuses the stored one.
constexpr std::string_view kPasswordMethod = "password";
constexpr std::string_view kLinkMethod = "otp";
constexpr std::string_view kAuthenticatedRole = "authenticated";
// Argon2 reads the whole password; a megabyte of it is an attack, not a password.
constexpr size_t kMaxPasswordBytes = 1024;
// Revoked refresh tokens are kept this long so a replay is still recognised as one.
constexpr int64_t kRevokedTokenKeepSeconds = int64_t{24} * 60 * 60;

AccountError Error(AccountErrorCode code, std::string message) {
  return {.code = code, .message = std::move(message)};
}

// Any store or hasher failure becomes kUnexpectedFailure, the one code for which InTransaction
// rolls back.
AccountError Unexpected(const Status& status) {
  return Error(kUnexpectedFailure, status.message());
}

// Adapts a store Status to the AccountStatus that the public calls return.
AccountStatus Checked(const Status& status) {
  if (!status.ok()) return Unexpected(status);
  return std::monostate{};
}

// Trims std::isspace characters from both ends and lower-cases byte by byte, so "  AbC " becomes
// "abc".
std::string NormalisedEmail(std::string_view email) {
  while (!email.empty() && std::isspace(static_cast<unsigned char>(email.front()))) {
    email.remove_prefix(1);
  }
  while (!email.empty() && std::isspace(static_cast<unsigned char>(email.back()))) {
    email.remove_suffix(1);
  }
  std::string lower(email);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Addresses are kept in lower case, which both engines agree on only for ASCII.
Result<std::string, AccountError> CheckedEmail(std::string_view email) {
  // After normalising, any byte of 0x80 or above rejects the address before the plain-address
  // check runs.
  std::string normalised = NormalisedEmail(email);
  const bool ascii = std::all_of(normalised.begin(), normalised.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii || !mail::IsPlainAddress(normalised)) {
    return Error(kEmailAddressInvalid, "Unable to validate email address: invalid format");
  }
  return normalised;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", which is two bytes,
// counts as one character.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

AccountStatus CheckPassword(std::string_view password) {
  // The minimum is in characters and the maximum is in bytes, so a password of many multibyte
  // characters can pass the first check and fail the second.
  if (CharacterCount(password) < kMinPasswordCharacters) {
    AccountError error =
        Error(kWeakPassword, "Password should be at least " +
                                 std::to_string(kMinPasswordCharacters) + " characters.");
    error.weak_password_reasons = {"length"};
    return error;
  }
  if (password.size() > kMaxPasswordBytes) {
    return Error(kValidationFailed, "Password is too long");
  }
  return std::monostate{};
}

AccountStatus CheckMetadataSize(const boost::json::object& metadata) {
  // The limit is measured in serialised JSON bytes, so keys, quotes and punctuation count toward
  // it too.
  if (boost::json::serialize(metadata).size() > kMaxUserMetadataBytes) {
    return Error(kValidationFailed, "User metadata is larger than " +
                                        std::to_string(kMaxUserMetadataBytes) + " bytes");
  }
  return std::monostate{};
}

boost::json::object EmailProviderMetadata() {
  return {{"provider", "email"}, {"providers", boost::json::array{"email"}}};
}

// SignInBucket("email", "x") gives "sign-in:email:x".
std::string SignInBucket(std::string_view kind, std::string_view who) {
  return "sign-in:" + std::string(kind) + ":" + std::string(who);
}

}  // namespace

// gate may be null, and SignUp then skips the pass check.
AccountsService::AccountsService(AccountsSettings settings, db::Database& database,
                                 mail::Mailer& mailer, const Clock& clock, const SignUpGate* gate,
                                 LogSink log)
    : settings_(std::move(settings)),
      database_(database),
      mailer_(mailer),
      clock_(clock),
      gate_(gate),
      log_(std::move(log)),
      hasher_(settings_.password_hash_cost),
      redirects_(settings_.redirect_urls, settings_.site_url) {}

// A hash of a password nobody knows.
const std::string& AccountsService::StandInHash() const {
  // call_once makes this run once per service, even across threads, hashing a fresh random token;
  // later calls return the same string.
  std::call_once(stand_in_made_, [this] {
    Result<std::string> hash = hasher_.Hash(NewOpaqueToken());
    if (hash.ok()) stand_in_hash_ = *std::move(hash);
  });
  return stand_in_hash_;
}

template <typename T>
Result<T, AccountError> AccountsService::InTransaction(
    db::TxMode mode, const std::function<Result<T, AccountError>(AccountStore&)>& body) const {
  // outcome stays empty until the body runs, and the lambda's return value tells the database
  // whether to commit.
  std::optional<Result<T, AccountError>> outcome;
  auto committed = database_.InTransaction(mode, [&](db::Transaction& transaction) {
    AccountStore store(transaction, clock_);
    outcome.emplace(body(store));
    // Commits on success and on every AccountError except kUnexpectedFailure, so a rate-limit
    // refusal, for instance, keeps the count it has just added.
    return outcome->ok() || outcome->error().code != kUnexpectedFailure;
  });
  // A failure of the transaction itself replaces whatever the body returned.
  if (!committed.ok()) return Error(kUnexpectedFailure, committed.error().message);
  // PostgreSQL rolls back a transaction in which a statement failed, whatever the body said.
  if (!*committed && outcome->ok()) return Error(kUnexpectedFailure, "the change was rolled back");
  // If the body asked to commit with an error but the database did not commit, that error is
  // returned unchanged; SignUp relies on this for kEmailExists.
  return std::move(*outcome);
}

Result<std::string, AccountError> AccountsService::StartSession(AccountStore& store,
                                                                const Account& account,
                                                                std::string_view method,
                                                                int64_t now,
                                                                std::string& session_id) {
  // session_id is set before the insert so the caller has it for MakeSession; if a later step
  // fails, the transaction rolls back and the id goes unused.
  session_id = store::NewUuid();
  if (Status made = store.InsertSession(session_id, account.id, method, now); !made.ok()) {
    return Unexpected(made);
  }
  // Only the token's hash is stored; the plain token returned here is what the client receives.
  std::string refresh_token = NewOpaqueToken();
  if (Status kept = store.InsertRefreshToken(session_id, TokenHash(refresh_token), now);
      !kept.ok()) {
    return Unexpected(kept);
  }
  return refresh_token;
}

Result<std::string, AccountError> AccountsService::CompleteSignIn(AccountStore& store,
                                                                  Account& account,
                                                                  std::string_view method,
                                                                  int64_t now,
                                                                  std::string& session_id) {
  // Both times are set to now, and then the account row, the profile reactivation and a new
  // session follow in this order, inside the caller's transaction.
  account.last_sign_in_at = account.updated_at = TimeText(now);
  if (Status written = store.UpdateUser(account); !written.ok()) return Unexpected(written);
  if (Status active = store.ReactivateProfile(account.id); !active.ok()) return Unexpected(active);
  return StartSession(store, account, method, now, session_id);
}

Session AccountsService::MakeSession(const Account& account, const std::string& session_id,
                                     std::string_view method, int64_t authenticated_at,
                                     std::string refresh_token) const {
  // issued_at and expires_at come from the clock at minting, while the amr timestamp is
  // authenticated_at. On refresh that is the session's creation time, so it keeps the first
  // sign-in time.
  const int64_t now = clock_.NowSeconds();
  auth::AccessTokenClaims claims{.user_id = account.id,
                                 .role = std::string(kAuthenticatedRole),
                                 .audience = std::string(kAuthenticatedRole),
                                 .email = account.email,
                                 .session_id = session_id,
                                 .issued_at = now,
                                 .expires_at = now + auth::kAccessTokenLifetimeSeconds,
                                 .other = {}};
  // Claims that the struct has no field for go into other, and the app and user metadata are
  // copied from the account as it is now.
  claims.other = {
      {"iss", settings_.public_url + "/auth/v1"},
      {"phone", ""},
      {"aal", "aal1"},
      {"amr", boost::json::array{{{"method", method}, {"timestamp", authenticated_at}}}},
      {"is_anonymous", false},
      {"app_metadata", account.app_metadata},
      {"user_metadata", account.user_metadata},
  };
  return Session{.access_token = auth::MintAccessToken(claims, settings_.jwt_secret),
                 .refresh_token = std::move(refresh_token),
                 .expires_in = auth::kAccessTokenLifetimeSeconds,
                 .expires_at = claims.expires_at,
                 .user = account};
}

std::string AccountsService::ResolveRedirect(std::string_view requested) const {
  return redirects_.Resolve(requested);
}

std::string AccountsService::LinkFor(LinkType type, const std::string& token,
                                     std::string_view redirect_to) const {
  // The redirect is resolved first and then percent-encoded with only unreserved characters kept,
  // so a resolved "a b/c" is sent as "a%20b%2Fc". The token and the type are appended as they are.
  return settings_.public_url + "/auth/v1/verify?token=" + token +
         "&type=" + std::string(LinkTypeName(type)) + "&redirect_to=" +
         boost::urls::encode(ResolveRedirect(redirect_to), boost::urls::unreserved_chars);
}

AccountStatus AccountsService::CountMail(AccountStore& store, const std::string& address,
                                         int64_t now) {
  // One count per address covers every kind of mail, and a hit count above max_hits is refused, so
  // with max_hits 3 the fourth counted mail is refused.
  auto hits =
      RateCounter(store.transaction()).Hit("mail:" + address, settings_.mails_per_address, now);
  if (!hits.ok()) return Unexpected(hits.error());
  if (*hits > settings_.mails_per_address.max_hits) {
    return Error(kOverEmailSendRateLimit, "Email rate limit exceeded");
  }
  return std::monostate{};
}

Result<SignUpOutcome, AccountError> AccountsService::SignUp(const SignUpRequest& request) {
  // An empty e-mail and an empty password together are read as an anonymous sign-up, which is
  // refused; each one missing alone gets its own message.
  if (request.email.empty() && request.password.empty()) {
    return Error(kAnonymousProviderDisabled, "Anonymous sign-ins are disabled");
  }
  if (request.email.empty())
    return Error(kValidationFailed, "To sign up, please provide your email");
  if (request.password.empty()) return Error(kValidationFailed, "Signup requires a valid password");
  // All checks and the costly hash run before the transaction, so invalid input changes no rows
  // and no counts.
  Result<std::string, AccountError> email = CheckedEmail(request.email);
  if (!email.ok()) return email.error();
  if (AccountStatus strong = CheckPassword(request.password); !strong.ok()) return strong.error();
  if (AccountStatus small = CheckMetadataSize(request.data); !small.ok()) return small.error();
  Result<std::string> hash = hasher_.Hash(request.password);
  if (!hash.ok()) return Unexpected(hash.error());

  const int64_t now = clock_.NowSeconds();
  // With confirmation on, the account starts unconfirmed with confirmation_sent_at set. With it
  // off, the account starts confirmed and signed in, and its session is made in the same
  // transaction.
  const bool confirm = settings_.confirm_email;
  Account account{.id = store::NewUuid(),
                  .email = *email,
                  .password_hash = *hash,
                  .user_metadata = request.data,
                  .app_metadata = EmailProviderMetadata(),
                  .created_at = TimeText(now),
                  .updated_at = TimeText(now)};
  (confirm ? account.confirmation_sent_at : account.email_confirmed_at) = TimeText(now);
  if (!confirm) account.last_sign_in_at = TimeText(now);

  // Made before the transaction, so the same plain token is both hashed into the row and put into
  // the mailed link.
  const std::string link_token = NewOpaqueToken();
  std::string session_id;
  struct Made {
    bool taken = false;
    std::string refresh_token{};
  };
  auto made = InTransaction<Made>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<Made, AccountError> {
        // The per-address sign-up count comes first and is kept even when the gate then refuses
        // the request or the address turns out to be taken.
        auto sign_ups = RateCounter(store.transaction())
                            .Hit("sign-up:" + request.remote_address,
                                 settings_.sign_ups_per_address, now);
        if (!sign_ups.ok()) return Unexpected(sign_ups.error());
        if (*sign_ups > settings_.sign_ups_per_address.max_hits) {
          return Error(kOverRequestRateLimit, "Request rate limit reached");
        }
        if (gate_ != nullptr) {
          // The gate is consulted only when one was given, and a failed pass is a business error,
          // so the transaction still commits.
          Result<bool> pass = gate_->ConsumePass(store.transaction(), request.remote_address,
                                                 request.captcha_token);
          if (!pass.ok()) return Unexpected(pass.error());
          if (!*pass) return Error(kCaptchaFailed, "captcha verification process failed");
        }
        // An address that is already held gives taken instead of an error, so the caller can
        // answer as it would for a new account.
        auto existing = store.FindUserByEmail(account.email);
        if (!existing.ok()) return Unexpected(existing.error());
        if (*existing) return Made{.taken = true};
        if (Status inserted = store.InsertUser(account); !inserted.ok()) {
          // PostgreSQL runs sign-ups side by side: another one for this new address committed
          // after our look-up. The transaction is spoilt, so the answer is made outside it.
          if (inserted.code() == StatusCode::kAlreadyExists) {
            return Error(kEmailExists,
                         "A user with this email address has already been registered");
          }
          return Unexpected(inserted);
        }
        if (Status profiled = store.CreateProfileRows(account.id, account.email); !profiled.ok()) {
          return Unexpected(profiled);
        }
        if (confirm) {
          // The mail is counted, and the sign-up link then replaces any earlier one; no session is
          // started until the link is verified.
          if (AccountStatus counted = CountMail(store, account.email, now); !counted.ok()) {
            return counted.error();
          }
          Status linked = store.PutLinkToken(account.id, LinkType::kSignup, TokenHash(link_token),
                                             account.email, now);
          if (!linked.ok()) return Unexpected(linked);
          return Made{};
        }
        ASSIGN_OR_RETURN(auto refresh_token,
                         StartSession(store, account, kPasswordMethod, now, session_id));
        return Made{.refresh_token = refresh_token};
      });
  // The kEmailExists from a lost insert race is answered the same way as an address found taken.
  if (!made.ok() && made.error().code == kEmailExists) made = Made{.taken = true};
  if (!made.ok()) return made.error();

  if (made->taken) {
    // Answered like a new account so that sign-up does not tell who has one; the client reads
    // the missing identity as "already registered".
    Account stand_in{.id = store::NewUuid(),
                     .email = *email,
                     .app_metadata = EmailProviderMetadata(),
                     .created_at = TimeText(now),
                     .updated_at = TimeText(now),
                     .has_identity = false};
    // The reply carries a fresh random id and no identity, and no mail is sent to the address.
    if (confirm) stand_in.confirmation_sent_at = TimeText(now);
    return SignUpOutcome{.user = std::move(stand_in), .session = std::nullopt};
  }
  // Without confirmation, the session's refresh token is already stored, and only the access token
  // is minted here.
  if (!confirm) {
    Session session = MakeSession(account, session_id, kPasswordMethod, now, made->refresh_token);
    return SignUpOutcome{.user = account, .session = std::move(session)};
  }
  // Mail goes out after the commit. If sending fails, the unconfirmed account still exists and the
  // caller gets kEmailSendFailed; Resend can send the link again.
  const Status sent = mailer_.Send(
      ConfirmationMail(account.email, LinkFor(LinkType::kSignup, link_token, request.redirect_to)));
  if (!sent.ok()) return Error(kEmailSendFailed, "Error sending confirmation email");
  return SignUpOutcome{.user = account, .session = std::nullopt};
}

Result<Session, AccountError> AccountsService::SignInWithPassword(std::string_view email,
                                                                  std::string_view password,
                                                                  std::string_view remote_address) {
  if (email.empty() || password.empty()) {
    return Error(kValidationFailed, "Sign-in needs an email and a password");
  }
  // The address is only normalised here, not validated, so an invalid one simply finds no account.
  const std::string normalised = NormalisedEmail(email);
  const int64_t now = clock_.NowSeconds();
  // Per e-mail from one address, so that guessing someone's password from one place does not
  // lock them out of their own.
  const std::string email_bucket =
      SignInBucket("email", std::string(remote_address) + " " + normalised);
  // The address bucket counts every attempt from one remote address, whatever e-mail it uses.
  const std::string address_bucket = SignInBucket("address", remote_address);
  const struct {
    const std::string& bucket;
    const RateLimit& limit;
  } buckets[] = {{email_bucket, settings_.sign_in_failures_per_email},
                 {address_bucket, settings_.sign_in_failures_per_address}};

  // Every attempt is counted before its password is checked, each count one statement, so
  // parallel guesses cannot slip past the limit; a success takes its count back.
  auto found = InTransaction<std::optional<Account>>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<std::optional<Account>, AccountError> {
        RateCounter counter(store.transaction());
        bool over = false;
        // Both buckets are hit before the result is judged, so one attempt is counted in each even
        // when the first is already over its limit.
        for (const auto& [bucket, limit] : buckets) {
          Result<int64_t> hits = counter.Hit(bucket, limit, now);
          if (!hits.ok()) return Unexpected(hits.error());
          over = over || *hits > limit.max_hits;
        }
        // This refusal still commits, so both counts are kept.
        if (over) return Error(kOverRequestRateLimit, "Request rate limit reached");
        auto account = store.FindUserByEmail(normalised);
        if (!account.ok()) return Unexpected(account.error());
        return *account;
      });
  if (!found.ok()) return found.error();

  // An unknown e-mail costs a hash too, so the answer's timing does not tell who has an account
  // (the first sign-in of every kind also pays for making the stand-in).
  const std::string& stand_in = StandInHash();
  // The comma expression verifies against StandInHash only to spend the same time, then yields
  // false.
  const bool matches = *found ? hasher_.Verify((*found)->password_hash, password)
                              : (hasher_.Verify(stand_in, password), false);
  if (!matches) return Error(kInvalidCredentials, "Invalid login credentials");
  // This is checked only after the password matches, so only someone who knows the password learns
  // that the address is unconfirmed.
  if (!(*found)->email_confirmed_at) return Error(kEmailNotConfirmed, "Email not confirmed");

  std::string session_id;
  Account account;
  auto refresh_token = InTransaction<std::string>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<std::string, AccountError> {
        RateCounter counter(store.transaction());
        // On success the per-e-mail count is cleared entirely, while the address count only gives
        // back this attempt and keeps earlier ones.
        if (Status cleared = counter.Clear(email_bucket); !cleared.ok()) return Unexpected(cleared);
        if (Status returned = counter.TakeBack(address_bucket); !returned.ok()) {
          return Unexpected(returned);
        }
        // The account is read again under lock, and one deleted since the password check is
        // answered as bad credentials.
        auto locked = store.LockUserById((*found)->id);
        if (!locked.ok()) return Unexpected(locked.error());
        if (!*locked) return Error(kInvalidCredentials, "Invalid login credentials");
        account = **locked;
        return CompleteSignIn(store, account, kPasswordMethod, now, session_id);
      });
  if (!refresh_token.ok()) return refresh_token.error();
  return MakeSession(account, session_id, kPasswordMethod, now, std::move(refresh_token).value());
}

Result<Session, AccountError> AccountsService::Refresh(std::string_view refresh_token) {
  if (refresh_token.empty()) return Error(kValidationFailed, "refresh_token required");
  const int64_t now = clock_.NowSeconds();
  // Only the hash is looked up, because the plain token is never stored.
  const std::string hash = TokenHash(refresh_token);
  struct Refreshed {
    bool replayed = false;
    Account account{};
    StoredSession session{};
    std::string session_id{};
    std::string refresh_token{};
  };
  auto refreshed = InTransaction<Refreshed>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<Refreshed, AccountError> {
        auto found = store.FindRefreshToken(hash);
        if (!found.ok()) return Unexpected(found.error());
        if (!*found) {
          return Error(kRefreshTokenNotFound, "Invalid Refresh Token: Refresh Token Not Found");
        }
        const StoredRefreshToken token = **found;
        // A live token is revoked now. If a parallel refresh revoked it first, this call still
        // goes on, as a reuse within kRefreshReuseSeconds does.
        if (!token.revoked_at) {
          // A parallel refresh may revoke it first; that one is then the reuse it allows.
          auto revoked = store.RevokeRefreshToken(token.id, now);
          if (!revoked.ok()) return Unexpected(revoked.error());
        } else if (now - *token.revoked_at > kRefreshReuseSeconds) {
          // A token revoked longer ago than kRefreshReuseSeconds counts as replayed and its
          // session is deleted. The deletion commits because the body returns success with
          // replayed set, and the error is made afterwards.
          Status ended =
              store.DeleteSessions(token.user_id, token.session_id, SignOutScope::kLocal);
          if (!ended.ok()) return Unexpected(ended);
          return Refreshed{.replayed = true};
        }
        auto session = store.FindSession(token.session_id);
        if (!session.ok()) return Unexpected(session.error());
        auto account = store.FindUserById(token.user_id);
        if (!account.ok()) return Unexpected(account.error());
        // A signed-out session or a removed account makes the token unknown, even though its row
        // matched.
        if (!*session || !*account) {
          return Error(kRefreshTokenNotFound, "Invalid Refresh Token: Refresh Token Not Found");
        }
        // Each refresh stores a new token in the same session.
        std::string next = NewOpaqueToken();
        if (Status kept = store.InsertRefreshToken(token.session_id, TokenHash(next), now);
            !kept.ok()) {
          return Unexpected(kept);
        }
        // Tokens revoked more than a day ago are pruned, so with now = 100000, those revoked
        // before 13600 are deleted.
        if (Status pruned =
                store.DeleteRevokedRefreshTokens(token.session_id, now - kRevokedTokenKeepSeconds);
            !pruned.ok()) {
          return Unexpected(pruned);
        }
        return Refreshed{.account = **account,
                         .session = **session,
                         .session_id = token.session_id,
                         .refresh_token = std::move(next)};
      });
  if (!refreshed.ok()) return refreshed.error();
  if (refreshed->replayed) {
    return Error(kRefreshTokenAlreadyUsed, "Invalid Refresh Token: Already Used");
  }
  // The access token keeps the session's original method and sign-in time.
  return MakeSession(refreshed->account, refreshed->session_id, refreshed->session.sign_in_method,
                     refreshed->session.created_at, std::move(refreshed->refresh_token));
}

Result<auth::AccessTokenClaims, AccountError> AccountsService::VerifiedClaims(
    std::string_view access_token) const {
  if (access_token.empty()) {
    return Error(kNoAuthorization, "This endpoint requires a valid Bearer token");
  }
  auto claims = auth::VerifyAccessToken(access_token, settings_.jwt_secret, clock_);
  if (!claims.ok()) return Error(kBadJwt, "invalid JWT: " + claims.error().message);
  // A valid signature is not enough: the token must also carry the authenticated role and a
  // subject.
  if (claims->role != kAuthenticatedRole || claims->user_id.empty()) {
    return Error(kBadJwt, "invalid JWT: not the token of a user");
  }
  return std::move(claims).value();
}

Result<AccountsService::Authenticated, AccountError> AccountsService::Authenticate(
    std::string_view access_token) {
  ASSIGN_OR_RETURN(auto claims, VerifiedClaims(access_token));
  // The session must still exist and belong to the token's subject, so a signed-out token fails
  // before it expires.
  return InTransaction<Authenticated>(
      db::TxMode::kRead, [&](AccountStore& store) -> Result<Authenticated, AccountError> {
        auto session = store.FindSession(claims.session_id);
        if (!session.ok()) return Unexpected(session.error());
        if (!*session || (*session)->user_id != claims.user_id) {
          return Error(kSessionNotFound, "Session from session_id claim in JWT does not exist");
        }
        auto account = store.FindUserById(claims.user_id);
        if (!account.ok()) return Unexpected(account.error());
        if (!*account) return Error(kUserNotFound, "User from sub claim in JWT does not exist");
        return Authenticated{.account = **account, .session_id = claims.session_id};
      });
}

Result<Account, AccountError> AccountsService::CurrentUser(std::string_view access_token) {
  ASSIGN_OR_RETURN(auto me, Authenticate(access_token));
  return std::move(me.account);
}

Result<Account, AccountError> AccountsService::UpdateUser(std::string_view access_token,
                                                          const UserChanges& changes) {
  ASSIGN_OR_RETURN(auto me, Authenticate(access_token));
  // An address equal to the current one after normalisation counts as no change and sends no mail.
  std::optional<std::string> new_email;
  if (changes.email) {
    Result<std::string, AccountError> email = CheckedEmail(*changes.email);
    if (!email.ok()) return email.error();
    if (*email != me.account.email) new_email = *email;
  }
  std::optional<std::string> new_hash;
  if (changes.password) {
    if (AccountStatus strong = CheckPassword(*changes.password); !strong.ok()) {
      return strong.error();
    }
    // The new password is compared with the hash read before the transaction, and it is hashed
    // outside the transaction.
    if (hasher_.Verify(me.account.password_hash, *changes.password)) {
      return Error(kSamePassword, "New password should be different from the old password.");
    }
    Result<std::string> hash = hasher_.Hash(*changes.password);
    if (!hash.ok()) return Unexpected(hash.error());
    new_hash = *hash;
  }

  const int64_t now = clock_.NowSeconds();
  const std::string link_token = NewOpaqueToken();
  auto updated = InTransaction<Account>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<Account, AccountError> {
        // Changes are applied to the row read under lock, not to the one Authenticate returned, so
        // a parallel update is not lost.
        auto locked = store.LockUserById(me.account.id);
        if (!locked.ok()) return Unexpected(locked.error());
        if (!*locked) return Error(kUserNotFound, "User from sub claim in JWT does not exist");
        Account account = **locked;
        if (new_hash) account.password_hash = *new_hash;
        if (changes.data) {
          // Keys are merged one by one: a null removes the key and any other value replaces it.
          // {"a":1,"b":null} over {"b":2,"c":3} gives {"a":1,"c":3}.
          for (const auto& [key, value] : *changes.data) {
            if (value.is_null()) {
              account.user_metadata.erase(key);
            } else {
              account.user_metadata[key] = value;
            }
          }
          // The size limit applies to the merged metadata, not only to the requested changes.
          if (AccountStatus small = CheckMetadataSize(account.user_metadata); !small.ok()) {
            return small.error();
          }
        }
        if (new_email) {
          // The new address must be free now, and it is checked again when the link is verified.
          auto holder = store.FindUserByEmail(*new_email);
          if (!holder.ok()) return Unexpected(holder.error());
          if (*holder) {
            return Error(kEmailExists,
                         "A user with this email address has already been registered");
          }
          if (AccountStatus counted = CountMail(store, *new_email, now); !counted.ok()) {
            return counted.error();
          }
          Status linked = store.PutLinkToken(account.id, LinkType::kEmailChange,
                                             TokenHash(link_token), *new_email, now);
          if (!linked.ok()) return Unexpected(linked);
          // The account's e-mail stays as it is; the new one is only pending until the link is
          // opened.
          account.new_email = *new_email;
          account.email_change_sent_at = TimeText(now);
        }
        if (new_hash) {
          // Whoever else held the old password is signed out.
          Status ended = store.DeleteSessions(account.id, me.session_id, SignOutScope::kOthers);
          if (!ended.ok()) return Unexpected(ended);
        }
        account.updated_at = TimeText(now);
        if (Status written = store.UpdateUser(account); !written.ok()) return Unexpected(written);
        return account;
      });
  if (!updated.ok()) return updated.error();
  // The mail goes to the new address after the commit, so a failed send leaves the pending change
  // stored.
  if (new_email) {
    const Status sent = mailer_.Send(EmailChangeMail(
        *new_email, LinkFor(LinkType::kEmailChange, link_token, changes.redirect_to)));
    if (!sent.ok()) return Error(kEmailSendFailed, "Error sending email change email");
  }
  return updated;
}

Result<bool> AccountsService::IsSessionLive(std::string_view user_id,
                                           std::string_view session_id) const {
  // Any AccountError here is a store failure, and it is turned into a kInternal Status.
  auto live = InTransaction<bool>(db::TxMode::kRead,
                                  [&](AccountStore& store) -> Result<bool, AccountError> {
                                    auto session = store.FindSession(std::string(session_id));
                                    if (!session.ok()) return Unexpected(session.error());
                                    if (!*session || (*session)->user_id != user_id) return false;
                                    // An account removed by hand (say, with foreign keys off)
                                    // may leave its sessions behind.
                                    auto account = store.FindUserById(user_id);
                                    if (!account.ok()) return Unexpected(account.error());
                                    return account->has_value();
                                  });
  if (!live.ok()) return Status(StatusCode::kInternal, live.error().message);
  return *live;
}

AccountStatus AccountsService::SignOut(std::string_view access_token, SignOutScope scope) {
  // Only the token's signature and claims are checked; deleting no rows is still success.
  ASSIGN_OR_RETURN(auto claims, VerifiedClaims(access_token));
  return InTransaction<std::monostate>(db::TxMode::kWrite, [&](AccountStore& store) {
    return Checked(store.DeleteSessions(claims.user_id, claims.session_id, scope));
  });
}

Result<std::optional<std::string>, AccountError> AccountsService::PutRecoveryToken(
    const std::string& address, bool count_mail) {
  const int64_t now = clock_.NowSeconds();
  const std::string link_token = NewOpaqueToken();
  auto found = InTransaction<bool>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<bool, AccountError> {
        // Counted before the look-up: the limit must not tell who has an account either.
        if (count_mail) {
          if (AccountStatus counted = CountMail(store, address, now); !counted.ok()) {
            return counted.error();
          }
        }
        auto holder = store.FindUserByEmail(address);
        if (!holder.ok()) return Unexpected(holder.error());
        // An unknown address commits with false, keeps the mail count and returns no token.
        if (!*holder) return false;
        auto locked = store.LockUserById((*holder)->id);
        if (!locked.ok()) return Unexpected(locked.error());
        if (!*locked) return false;
        Account account = **locked;
        account.recovery_sent_at = account.updated_at = TimeText(now);
        // Replaces any earlier recovery link of the account.
        Status linked = store.PutLinkToken(account.id, LinkType::kRecovery, TokenHash(link_token),
                                           address, now);
        if (!linked.ok()) return Unexpected(linked);
        if (Status written = store.UpdateUser(account); !written.ok()) return Unexpected(written);
        return true;
      });
  if (!found.ok()) return found.error();
  // The plain token is returned only when an account was found.
  if (!*found) return std::optional<std::string>();
  return std::optional<std::string>(link_token);
}

AccountStatus AccountsService::Recover(std::string_view email, std::string_view redirect_to) {
  if (email.empty()) return Error(kValidationFailed, "Password recovery requires an email");
  Result<std::string, AccountError> address = CheckedEmail(email);
  if (!address.ok()) return address.error();
  ASSIGN_OR_RETURN(auto token, PutRecoveryToken(*address, /*count_mail=*/true));
  if (token) {
    const Status sent =
        mailer_.Send(RecoveryMail(*address, LinkFor(LinkType::kRecovery, *token, redirect_to)));
    // A failed send is only logged, and the reply is the same as for an unknown address, so it
    // does not show whether the address has an account.
    if (!sent.ok()) log_("a recovery mail was not sent: " + sent.message());
  }
  return std::monostate{};
}

Result<std::optional<std::string>, AccountError> AccountsService::RecoveryTokenHere(
    std::string_view email) {
  Result<std::string, AccountError> address = CheckedEmail(email);
  if (!address.ok()) return address.error();
  // No mail is counted or sent; the caller receives the token itself.
  return PutRecoveryToken(*address, /*count_mail=*/false);
}

AccountStatus AccountsService::Resend(LinkType type, std::string_view email,
                                      std::string_view redirect_to) {
  if (type == LinkType::kRecovery) {
    return Error(kValidationFailed, "Only signup and email_change links can be sent again");
  }
  Result<std::string, AccountError> address = CheckedEmail(email);
  if (!address.ok()) return address.error();
  const int64_t now = clock_.NowSeconds();
  const std::string link_token = NewOpaqueToken();
  auto found = InTransaction<bool>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<bool, AccountError> {
        if (AccountStatus counted = CountMail(store, *address, now); !counted.ok()) {
          return counted.error();
        }
        // Sign-up links are found by the current address, and e-mail-change links by the pending
        // one.
        auto holder = type == LinkType::kSignup ? store.FindUserByEmail(*address)
                                                : store.FindUserByNewEmail(*address);
        if (!holder.ok()) return Unexpected(holder.error());
        if (!*holder) return false;
        auto locked = store.LockUserById((*holder)->id);
        if (!locked.ok()) return Unexpected(locked.error());
        if (!*locked) return false;
        Account account = **locked;
        if (type == LinkType::kSignup) {
          // An account already confirmed, or an address no longer pending, gets no mail, yet the
          // caller still gets success.
          if (account.email_confirmed_at) return false;
          account.confirmation_sent_at = TimeText(now);
        } else {
          if (account.new_email != *address) return false;
          account.email_change_sent_at = TimeText(now);
        }
        account.updated_at = TimeText(now);
        // The new link replaces the old one, so only the latest mailed link works.
        Status linked = store.PutLinkToken(account.id, type, TokenHash(link_token), *address, now);
        if (!linked.ok()) return Unexpected(linked);
        if (Status written = store.UpdateUser(account); !written.ok()) return Unexpected(written);
        return true;
      });
  if (!found.ok()) return found.error();
  if (!*found) return std::monostate{};
  const std::string link = LinkFor(type, link_token, redirect_to);
  const Status sent = mailer_.Send(type == LinkType::kSignup ? ConfirmationMail(*address, link)
                                                             : EmailChangeMail(*address, link));
  // Unlike Recover, a failed send is reported here.
  if (!sent.ok()) return Error(kEmailSendFailed, "Error sending email");
  return std::monostate{};
}

Result<Session, AccountError> AccountsService::Verify(LinkType type, std::string_view token) {
  const AccountError expired = Error(kOtpExpired, "Email link is invalid or has expired");
  if (token.empty()) return expired;
  const int64_t now = clock_.NowSeconds();
  // Recovery links and confirmation links have separate lifetimes.
  const int64_t lifetime =
      type == LinkType::kRecovery ? kRecoveryLinkSeconds : kConfirmationLinkSeconds;
  std::string session_id;
  Account account;
  auto refresh_token = InTransaction<std::string>(
      db::TxMode::kWrite, [&](AccountStore& store) -> Result<std::string, AccountError> {
        auto found = store.FindLinkToken(TokenHash(token));
        if (!found.ok()) return Unexpected(found.error());
        // A wrong type, an unknown hash and an age over the lifetime all give the same answer; an
        // age exactly equal to the lifetime is still accepted.
        if (!*found || (*found)->type != type || now - (*found)->created_at > lifetime) {
          return expired;
        }
        const StoredLinkToken link = **found;
        auto locked = store.LockUserById(link.user_id);
        if (!locked.ok()) return Unexpected(locked.error());
        if (!*locked) return expired;
        // The link is deleted before the e-mail-change checks. Their refusals are not
        // kUnexpectedFailure, so the deletion commits and a refused link cannot be tried again.
        if (Status used = store.DeleteLinkToken(link.id); !used.ok()) return Unexpected(used);
        account = **locked;
        if (type == LinkType::kEmailChange) {
          // A newer change or a confirmed one leaves this link behind.
          if (account.new_email != link.sent_to) return expired;
          auto holder = store.FindUserByEmail(link.sent_to);
          if (!holder.ok()) return Unexpected(holder.error());
          if (*holder) {
            return Error(kEmailExists,
                         "A user with this email address has already been registered");
          }
          // Swaps in the new address, clears the pending one and copies it to the profile.
          account.email = link.sent_to;
          account.new_email.clear();
          account.email_change_sent_at.reset();
          if (Status mirrored = store.SetProfileEmail(account.id, account.email); !mirrored.ok()) {
            return Unexpected(mirrored);
          }
        }
        // A recovery link proves the address as well as a confirmation link does.
        if (!account.email_confirmed_at) account.email_confirmed_at = TimeText(now);
        // Verifying a link signs the account in with the "otp" method and a new session.
        return CompleteSignIn(store, account, kLinkMethod, now, session_id);
      });
  if (!refresh_token.ok()) return refresh_token.error();
  return MakeSession(account, session_id, kLinkMethod, now, std::move(refresh_token).value());
}

}  // namespace lumeric::accounts
