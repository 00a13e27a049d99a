// The backend service as a library, for the desktop host, which runs it in-process on a loopback
// port with the user's data folder. Owns start-up (data directory, secrets, database and its
// migrations, HTTP) and shutdown; settings not named here keep their defaults. Installs no signal
// handlers and prints nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/status.h"

namespace lumeric {

namespace http {
class Service;
}  // namespace http

struct BackendOptions {
  std::filesystem::path data_dir;  // created (owner-only) if missing
  std::string host = "127.0.0.1";
  uint16_t port = 0;         // 0: a free port
  std::string database_url;  // empty: the SQLite file lumeric.db in data_dir
  // Stored picture addresses of another loopback port are pointed at this backend's address
  // before it answers (for a backend whose port is its stable address).
  bool repoint_loopback_addresses = false;
};

class Backend {
 public:
  // Starts serving and returns once requests are answered. Errors: kInvalidArgument without a
  // data directory; kFailedPrecondition for a database made by a newer version; kUnavailable
  // when the port is taken or the database cannot be reached; kInternal otherwise (also when
  // the addresses could not be repointed). The message
  // names the failing step.
  static Result<std::unique_ptr<Backend>> Start(const BackendOptions& options);

  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  ~Backend();  // Stop()

  uint16_t port() const;
  std::string url() const;  // `http://host:port`, the address to give the client
  std::string publishable_key() const;

  // A one-time recovery token for the account of `email` (none without one), handed to the
  // program on this machine instead of mailed: the author owns this data. The page signs in
  // with it as with a recovery link's token. Errors: kInvalidArgument for a malformed address.
  Result<std::optional<std::string>> RecoveryTokenHere(std::string_view email);

  // Stops serving; requests in flight are dropped. Idempotent.
  void Stop();

 private:
  explicit Backend(std::unique_ptr<http::Service> service);
  std::unique_ptr<http::Service> service_;
};

}  // namespace lumeric
