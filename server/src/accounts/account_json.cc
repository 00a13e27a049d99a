/*
 * Builds the Boost.JSON objects for an account and for a signed-in session. SessionJson wraps the
 * token fields around UserJson, which nests the one e-mail identity that EmailIdentity builds from
 * the same account. Optional times go through PutTime, so an unset time is left out rather than
 * written as null.
 */
#include "accounts/account_json.h"

#include <boost/json/array.hpp>

namespace lumeric::accounts {

namespace {

constexpr std::string_view kAuthenticated = "authenticated";

// Writes the key only when the time is set, so a client sees a missing key, not a null, for an
// unset time.
void PutTime(boost::json::object& json, std::string_view key,
             const std::optional<std::string>& time) {
  if (time) json[key] = *time;
}

// Accounts have one identity, their e-mail, keyed by the account's own id.
boost::json::object EmailIdentity(const Account& account) {
  // The identity reuses the account id as its own id, its user_id and its sub, and email_verified
  // is true once email_confirmed_at is set.
  boost::json::object identity{
      {"identity_id", account.id},
      {"id", account.id},
      {"user_id", account.id},
      {"provider", "email"},
      {"identity_data",
       {{"sub", account.id},
        {"email", account.email},
        {"email_verified", account.email_confirmed_at.has_value()},
        {"phone_verified", false}}},
      {"email", account.email},
      {"created_at", account.created_at},
      {"updated_at", account.updated_at},
  };
  PutTime(identity, "last_sign_in_at", account.last_sign_in_at);
  return identity;
}

}  // namespace

boost::json::object UserJson(const Account& account) {
  boost::json::object user{
      {"id", account.id},       {"aud", kAuthenticated}, {"role", kAuthenticated},
      {"email", account.email}, {"phone", ""},
  };
  PutTime(user, "email_confirmed_at", account.email_confirmed_at);
  // confirmed_at repeats email_confirmed_at, because the e-mail address is the only thing an
  // account confirms.
  PutTime(user, "confirmed_at", account.email_confirmed_at);
  PutTime(user, "confirmation_sent_at", account.confirmation_sent_at);
  PutTime(user, "recovery_sent_at", account.recovery_sent_at);
  if (!account.new_email.empty()) user["new_email"] = account.new_email;
  PutTime(user, "email_change_sent_at", account.email_change_sent_at);
  PutTime(user, "last_sign_in_at", account.last_sign_in_at);
  user["app_metadata"] = account.app_metadata;
  user["user_metadata"] = account.user_metadata;
  boost::json::array identities;
  // An account whose has_identity is false gets an empty identities array.
  if (account.has_identity) identities.push_back(EmailIdentity(account));
  user["identities"] = std::move(identities);
  user["created_at"] = account.created_at;
  user["updated_at"] = account.updated_at;
  user["is_anonymous"] = false;
  return user;
}

boost::json::object SessionJson(const Session& session) {
  return {
      {"access_token", session.access_token},   {"token_type", "bearer"},
      {"expires_in", session.expires_in},       {"expires_at", session.expires_at},
      {"refresh_token", session.refresh_token}, {"user", UserJson(session.user)},
  };
}

}  // namespace lumeric::accounts
