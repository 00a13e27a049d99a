/*
 * Loads the host settings file, answers the page's settings requests and picks the backend.
 * LoadHostSettings accepts only an object of known string settings. The endpoint queues scheme
 * replies until Provide or Withdraw fixes one response, and after that answers replies at once.
 * BackendConnection::Open uses a remote server when one is configured. Otherwise it starts the
 * in-process backend on a port kept in a file under the data folder, trying random ports on the
 * first run and falling back to a port the backend chooses itself.
 */
#include "local_mode/client_settings.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

namespace lumeric::host::local_mode {

namespace {

constexpr char kPortFile[] = "port";
// Below Linux's range for outgoing connections (32768 and up), so that a kept port is not
// taken by some program's connection by the next launch.
constexpr int kFirstKeptPort = 20000;
constexpr int kLastKeptPort = 32000;

std::optional<uint16_t> ReadKeptPort(const std::filesystem::path& file) {
  std::ifstream in(file);
  int port = 0;
  // An unreadable file, non-numeric text or a value outside 1 to 65535 counts as no kept port, so
  // Open picks fresh candidates.
  if (!(in >> port) || port <= 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

// Written whole or not at all; a launch that cannot keep it picks a port again next time.
void KeepPort(const std::filesystem::path& file, uint16_t port) {
  // The port goes to a `.partial` side file first and is renamed over `file` only when the write
  // succeeded. A failed rename is ignored and leaves `file` as it was.
  const std::filesystem::path partial = file.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    out << port << "\n";
    if (!out) return;
  }
  std::error_code ignored;
  std::filesystem::rename(partial, file, ignored);
}

Status Invalid(const std::filesystem::path& file, const std::string& why) {
  return {StatusCode::kInvalidArgument, "the settings file " + file.string() + " " + why};
}

}  // namespace

Result<HostSettings> LoadHostSettings(const std::filesystem::path& file) {
  HostSettings settings;
  std::ifstream in(file);
  // A file that cannot be opened, including a missing one, gives the defaults rather than an
  // error.
  if (!in) return settings;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  boost::system::error_code error;
  const boost::json::value json = boost::json::parse(text, error);
  // Any parse error, or valid JSON that is not an object, such as `[]`, is rejected.
  if (error || !json.is_object()) return Invalid(file, "is not a JSON object");
  for (const auto& [name, value] : json.as_object()) {
    if (!value.is_string())
      return Invalid(file, "has a value that is not a string: " + std::string(name));
    const std::string text_value(value.as_string());
    if (name == "serverUrl") {
      if (!text_value.starts_with("https://") && !text_value.starts_with("http://")) {
        return Invalid(file, "has a serverUrl that is not an http(s) address");
      }
      settings.server_url = text_value;
    } else if (name == "publishableKey") {
      settings.publishable_key = text_value;
    } else if (name == "developerTools") {
      if (text_value != "on" && text_value != "off") {
        return Invalid(file, "has a developerTools that is neither on nor off");
      }
      settings.developer_tools = text_value == "on";
    } else {
      // Names are matched exactly, so `serverURL` counts as an unknown setting and is an error.
      return Invalid(file, "has an unknown setting: " + std::string(name));
    }
  }
  return settings;
}

void ClientSettingsEndpoint::Answer(std::unique_ptr<platform::SchemeReply> reply) {
  waiting_.push_back(std::move(reply));
  // Before Provide or Withdraw, `answer_` is empty and the reply just waits in `waiting_`.
  if (answer_) AnswerWaiting();
}

void ClientSettingsEndpoint::Provide(const ClientSettings& settings) {
  const boost::json::object values{{"projectUrl", settings.project_url},
                                   {"publishableKey", settings.publishable_key}};
  // This overwrites `answer_`, so a Provide after Withdraw's 503 switches all later replies to the
  // settings.
  answer_ = platform::SchemeResponse{
      .status = 200, .content_type = "application/json", .body = boost::json::serialize(values)};
  AnswerWaiting();
}

void ClientSettingsEndpoint::Withdraw() {
  // A 503 is set only when nothing was provided, so settings already given keep being served. The
  // waiting replies are flushed either way.
  if (!answer_) {
    answer_ = platform::SchemeResponse{
        .status = 503, .content_type = "text/plain", .body = "the backend is not available"};
  }
  AnswerWaiting();
}

void ClientSettingsEndpoint::AnswerWaiting() {
  // Each reply is answered once and then dropped. Every caller reaches this point with `answer_`
  // set.
  for (const std::unique_ptr<platform::SchemeReply>& reply : waiting_) reply->Respond(*answer_);
  waiting_.clear();
}

BackendConnection BackendConnection::Connected(std::unique_ptr<Backend> backend) {
  ClientSettings client{backend->url(), backend->publishable_key()};
  return BackendConnection(std::move(backend), std::move(client));
}

BackendConnection::BackendConnection(std::unique_ptr<Backend> backend, ClientSettings settings)
    : backend_(std::move(backend)), client_settings_(std::move(settings)) {}

Result<BackendConnection> BackendConnection::Open(const HostSettings& settings,
                                                  const std::filesystem::path& local_data_dir) {
  if (settings.server_url) {
    // A remote server starts no backend and creates nothing in `local_data_dir`.
    return BackendConnection(nullptr, {*settings.server_url, settings.publishable_key});
  }
  const std::filesystem::path port_file = local_data_dir / kPortFile;
  const std::optional<uint16_t> kept = ReadKeptPort(port_file);
  std::vector<uint16_t> candidates;
  if (kept) {
    candidates.push_back(*kept);
  } else {
    std::random_device random;
    std::uniform_int_distribution<int> port(kFirstKeptPort, kLastKeptPort);
    // On a first run, five random ports between 20000 and 32000 are tried. A kept port is the only
    // candidate, so when it is taken the loop ends and the fallback runs without touching the
    // file.
    for (int i = 0; i < 5; ++i) candidates.push_back(static_cast<uint16_t>(port(random)));
  }
  for (const uint16_t port : candidates) {
    BackendOptions options;
    options.data_dir = local_data_dir;
    options.port = port;
    options.repoint_loopback_addresses = true;
    Result<std::unique_ptr<Backend>> backend = Backend::Start(options);
    // kUnavailable moves on to the next candidate; any other error ends Open with that error.
    if (!backend.ok() && backend.error().code() == StatusCode::kUnavailable) continue;
    if (!backend.ok()) return backend.error();
    // A port is written only when it was a fresh pick; a kept port is left as it is.
    if (!kept) KeepPort(port_file, port);
    return Connected(std::move(backend).value());
  }
  BackendOptions fallback;
  // With no port set, the backend picks one. That port is not kept, so the next launch tries the
  // kept port again.
  fallback.data_dir = local_data_dir;  // a free port, for this launch only
  Result<std::unique_ptr<Backend>> backend = Backend::Start(fallback);
  if (!backend.ok()) return backend.error();
  return Connected(std::move(backend).value());
}

}  // namespace lumeric::host::local_mode
