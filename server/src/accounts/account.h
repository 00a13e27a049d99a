// An account and a signed-in session as the accounts service hands them out: plain values, no
// behaviour. The wire shape of both is account_json.h's; their storage is account_store.h's.
#pragma once

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace lumeric::accounts {

struct Account {
  std::string id{};     // uuid
  std::string email{};  // lower-case; the confirmed address once confirmed
  std::string password_hash{};
  // Times as the database writes them: `YYYY-MM-DDTHH:MM:SS.mmm+00:00`; nullopt when never.
  std::optional<std::string> email_confirmed_at{};
  std::optional<std::string> confirmation_sent_at{};
  std::optional<std::string> recovery_sent_at{};
  std::optional<std::string> email_change_sent_at{};
  std::optional<std::string> last_sign_in_at{};
  std::string new_email{};  // an address change waiting for its link; empty when none
  boost::json::object user_metadata{};
  boost::json::object app_metadata{};
  std::string created_at{};
  std::string updated_at{};
  // False only for the stand-in answered to a sign-up whose address already has an account: it
  // has no identity, which is how the client tells the two apart.
  bool has_identity = true;
};

struct Session {
  std::string access_token{};   // HS256 JWT
  std::string refresh_token{};  // opaque; single use
  int64_t expires_in = 0;       // seconds
  int64_t expires_at = 0;       // Unix seconds, the token's `exp`
  Account user{};
};

}  // namespace lumeric::accounts
