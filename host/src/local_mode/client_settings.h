// Which backend service the page talks to, and how the page learns it: the in-process backend on
// a loopback port (local mode, the default) or a remote server named in the user's settings file.
// Owns the choice, the settings file's format and the page's settings answer; the backend itself
// is server/'s.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/status.h"
#include "lumeric/backend.h"
#include "platform/engine.h"

namespace lumeric::host::local_mode {

// `settings.json` in the user's settings folder: {"serverUrl": "...", "publishableKey": "..."}.
// Without a serverUrl the host runs its own backend.
struct HostSettings {
  std::optional<std::string> server_url;
  std::string publishable_key;
  // "developerTools": "on" opens the web inspector to a release build (debug builds have it).
  bool developer_tools = false;
};

// The settings in `file`; defaults when it does not exist. Errors: kInvalidArgument naming the
// file when it is not a JSON object of string values with known names, or serverUrl is not an
// http(s) address.
Result<HostSettings> LoadHostSettings(const std::filesystem::path& file);

// What the page is told (the client's runtime settings `projectUrl` and `publishableKey`).
struct ClientSettings {
  std::string project_url;
  std::string publishable_key;
};

// Where the page reads them on the private origin, as it reads a web server's settings.
inline constexpr char kClientSettingsPath[] = "/config.json";

// Answers the page's settings requests. The page loads while the backend starts, so a request
// that comes first waits for the settings, and the page's first screen with it.
class ClientSettingsEndpoint {
 public:
  // Answers now when the settings are known or withdrawn; otherwise keeps the request waiting.
  void Answer(std::unique_ptr<platform::SchemeReply> reply);
  // Answers the waiting requests with the settings as JSON, and every later one at once.
  void Provide(const ClientSettings& settings);
  // No settings will come (the backend failed, the window is going): waiting and later requests
  // get 503. Settings already provided stay.
  void Withdraw();

 private:
  void AnswerWaiting();

  std::optional<platform::SchemeResponse> answer_;
  std::vector<std::unique_ptr<platform::SchemeReply>> waiting_;
};

// The backend the page uses, running for as long as this object lives when it is local.
class BackendConnection {
 public:
  // A remote server when `settings` names one; otherwise starts the backend library on loopback
  // with its data in `local_data_dir`, on the port kept there (the file `port`), so that the
  // addresses the page stores (pictures) stay valid across launches. The first start picks a
  // port outside the range the system hands out for outgoing connections and keeps it; stored
  // addresses of other loopback ports are then pointed at it. When the kept port is taken, the
  // backend runs on a free one for this launch only and nothing stored changes. Errors: those
  // of Backend::Start.
  static Result<BackendConnection> Open(const HostSettings& settings,
                                        const std::filesystem::path& local_data_dir);

  const ClientSettings& client_settings() const { return client_settings_; }
  // The in-process backend; null for a remote server.
  Backend* local_backend() const { return backend_.get(); }

 private:
  BackendConnection(std::unique_ptr<Backend> backend, ClientSettings settings);
  static BackendConnection Connected(std::unique_ptr<Backend> backend);

  std::unique_ptr<Backend> backend_;  // null for a remote server
  ClientSettings client_settings_;
};

}  // namespace lumeric::host::local_mode
