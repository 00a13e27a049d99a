// The accounts' rows, read and written through one transaction: `users`, the profile rows made
// with an account (through the REST engine's own write hooks, so they are made exactly as the
// engine makes rows), sessions, hashed refresh tokens and hashed link tokens. Owns the SQL of
// these tables; decides nothing (accounts_service.h does).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/account.h"
#include "common/clock.h"
#include "common/status.h"
#include "db/database.h"

namespace lumeric::accounts {

enum class SignOutScope {
  kGlobal,  // every session of the account
  kLocal,   // the caller's session
  kOthers,  // every session but the caller's
};

// What a link in an e-mail does when it is opened.
enum class LinkType { kSignup, kRecovery, kEmailChange };
std::string_view LinkTypeName(LinkType type);  // "signup", "recovery", "email_change"
std::optional<LinkType> LinkTypeFromName(std::string_view name);

struct StoredRefreshToken {
  std::string id{};
  std::string session_id{};
  std::string user_id{};
  std::optional<int64_t> revoked_at{};  // Unix seconds; nullopt while the token is live
};

struct StoredSession {
  std::string user_id{};
  std::string sign_in_method{};  // the `amr` method: "password" or "otp"
  int64_t created_at = 0;        // Unix seconds
};

struct StoredLinkToken {
  std::string id{};
  std::string user_id{};
  LinkType type = LinkType::kSignup;
  std::string sent_to{};   // the address the link was mailed to
  int64_t created_at = 0;  // Unix seconds
};

// Every call runs one or two statements in the transaction given at construction. Errors:
// kAlreadyExists when a write breaks a unique key (an e-mail address taken meanwhile),
// kInternal for any other database failure.
class AccountStore {
 public:
  // `clock` stamps the rows it writes.
  AccountStore(db::Transaction& transaction, const Clock& clock)
      : transaction_(transaction), clock_(clock) {}

  db::Transaction& transaction() const { return transaction_; }

  Result<std::optional<Account>> FindUserById(std::string_view id);
  // The same, its row locked until the transaction ends (on PostgreSQL; SQLite serialises
  // writes anyway): for read-modify-write of an account beside other server processes.
  Result<std::optional<Account>> LockUserById(std::string_view id);
  Result<std::optional<Account>> FindUserByEmail(std::string_view email);
  // The account waiting to change its address to `email`.
  Result<std::optional<Account>> FindUserByNewEmail(std::string_view email);
  Status InsertUser(const Account& account);
  // Writes every column of `account` but its id and creation time.
  Status UpdateUser(const Account& account);

  // The `profiles` row (with the account's e-mail) and the `user_onboarding` row of a new
  // account, as the REST engine's hooks complete them.
  Status CreateProfileRows(const std::string& user_id, const std::string& email);
  // Keeps `profiles.email` equal to the confirmed account e-mail (OD-3).
  Status SetProfileEmail(const std::string& user_id, const std::string& email);
  // A sign-in ends a deactivation (OD-8).
  Status ReactivateProfile(const std::string& user_id);

  Status InsertSession(const std::string& session_id, const std::string& user_id,
                       std::string_view sign_in_method, int64_t now);
  Result<std::optional<StoredSession>> FindSession(const std::string& session_id);
  Status DeleteSessions(const std::string& user_id, const std::string& session_id,
                        SignOutScope scope);

  Status InsertRefreshToken(const std::string& session_id, const std::string& token_hash,
                            int64_t now);
  Result<std::optional<StoredRefreshToken>> FindRefreshToken(const std::string& token_hash);
  // Revokes a live token; false when it was revoked already (by a parallel refresh).
  Result<bool> RevokeRefreshToken(const std::string& id, int64_t now);
  // Drops the session's tokens revoked before `before` (Unix seconds).
  Status DeleteRevokedRefreshTokens(const std::string& session_id, int64_t before);

  // Replaces the account's pending link of `type`.
  Status PutLinkToken(const std::string& user_id, LinkType type, const std::string& token_hash,
                      const std::string& sent_to, int64_t now);
  Result<std::optional<StoredLinkToken>> FindLinkToken(const std::string& token_hash);
  Status DeleteLinkToken(const std::string& id);

 private:
  Result<std::optional<Account>> FindUserWhere(std::string_view column, std::string_view value,
                                               bool lock);

  db::Transaction& transaction_;
  const Clock& clock_;
};

// Unix seconds as the database writes a time, and back.
std::string TimeText(int64_t seconds);
int64_t SecondsOf(std::string_view time_text);

}  // namespace lumeric::accounts
