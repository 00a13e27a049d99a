// The server's settings, read from the command line (`--name VALUE` or `--name=VALUE`, with `-`
// for `_`), the environment (`LUMERIC_NAME`) and a JSON config file (`--config FILE`): flags win
// over the environment, the environment over the file. Owns reading and checking them; not acting
// on them (start-up creates the data directory and loads the secrets).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/password_hasher.h"
#include "common/status.h"
#include "db/database.h"

namespace lumeric::http {

struct Settings {
  std::filesystem::path data_dir;  // `data`, required
  std::string host = "127.0.0.1";
  uint16_t port = 8080;                      // 0: a free port
  std::string database_url;                  // `database`; empty: the SQLite file DIR/lumeric.db
  db::SqliteSync sqlite_sync = db::SqliteSync::kFull;  // `sqlite_synchronous`
  std::string site_url;                      // the public address; empty: http://host:port
  std::vector<std::string> allowed_origins;  // CORS origins answered by name instead of `*`
  std::optional<std::string> jwt_secret;     // absent: generated into the data directory
  std::optional<std::string> publishable_key;
  int worker_threads = 8;  // the pool that runs database work; it blocks, so more than cores
  size_t max_body_bytes = 50 * 1024 * 1024;
  std::filesystem::path client_dir;  // the built client's files; empty: none served

  // Accounts.
  bool confirm_email = false;  // sign-up waits for a mailed confirmation link (OD-12)
  accounts::PasswordHashCost password_hash_cost = accounts::PasswordHashCost::kInteractive;
  // Where links and redirects may lead besides the service's own origin and the desktop page.
  std::vector<std::string> redirect_urls;
  int sign_in_failures_per_email = 5;     // of one e-mail from one address, in 5 minutes; then 429
  int sign_in_failures_per_address = 30;  // within 5 minutes; then 429
  int sign_ups_per_address = 10;          // within an hour; then 429
  // Reverse proxies whose X-Forwarded-For names the client that rate limits count.
  std::vector<std::string> trusted_proxies;

  // Mail: through the SMTP server when `smtp_url` is set, otherwise into the outbox.
  std::string smtp_url;  // smtp://host:port or smtps://host:port
  std::string smtp_user;
  std::string smtp_password;
  std::string mail_from = "Lumeric <no-reply@localhost>";

  // Server functions: the captcha of sign-up is on when `captcha_secret` is set (OD-1).
  std::string captcha_secret;
  std::string captcha_verify_url = "https://challenges.cloudflare.com/turnstile/v0/siteverify";
  std::string captcha_hostname;  // when set, the page host name the captcha service must report
  int function_time_limit_seconds = 90;

  // The writing coach: an OpenAI-compatible chat-completions endpoint; off while `ai_base_url`
  // is empty. The key stays on the server.
  std::string ai_base_url;  // e.g. http://127.0.0.1:8081/v1, without /chat/completions
  std::string ai_model;
  std::string ai_api_key;
  int ai_time_limit_seconds = 60;
  int ai_max_answer_tokens = 1500;
  int ai_requests_per_hour = 60;  // per user
};

// The value of an environment variable, nullopt when unset. Tests pass their own.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnvironment(const std::string& name);

// The settings from `arguments` (without the program name), `environment` and the config file
// they name. Errors (kInvalidArgument, the message naming the setting): an unknown option or
// config key, a missing or malformed value, an unreadable or malformed config file, no data
// directory.
Result<Settings> LoadSettings(const std::vector<std::string>& arguments,
                              const EnvironmentLookup& environment);

// One line per option, for the message after a settings error.
std::string SettingsUsage();

}  // namespace lumeric::http
