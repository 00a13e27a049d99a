#include "local_mode/client_settings.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fstream>
#include <iterator>
#include <utility>

namespace lumeric::host::local_mode {

namespace {

Status Invalid(const std::filesystem::path& file, const std::string& why) {
  return {StatusCode::kInvalidArgument, "the settings file " + file.string() + " " + why};
}

}  // namespace

Result<HostSettings> LoadHostSettings(const std::filesystem::path& file) {
  HostSettings settings;
  std::ifstream in(file);
  if (!in) return settings;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  boost::system::error_code error;
  const boost::json::value json = boost::json::parse(text, error);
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
    } else {
      return Invalid(file, "has an unknown setting: " + std::string(name));
    }
  }
  return settings;
}

std::string ClientSettingsScript(const ClientSettings& settings) {
  const boost::json::object values{{"projectUrl", settings.project_url},
                                   {"publishableKey", settings.publishable_key}};
  return "Object.defineProperty(window, '__LUMERIC_CONFIG__', {value: Object.freeze(" +
         boost::json::serialize(values) + "), writable: false, configurable: false});";
}

BackendConnection::BackendConnection(std::unique_ptr<Backend> backend, ClientSettings settings)
    : backend_(std::move(backend)), client_settings_(std::move(settings)) {}

Result<BackendConnection> BackendConnection::Open(const HostSettings& settings,
                                                  const std::filesystem::path& local_data_dir) {
  if (settings.server_url) {
    return BackendConnection(nullptr, {*settings.server_url, settings.publishable_key});
  }
  BackendOptions options;
  options.data_dir = local_data_dir;  // loopback and a free port are the defaults
  Result<std::unique_ptr<Backend>> backend = Backend::Start(options);
  if (!backend.ok()) return backend.error();
  ClientSettings client{(*backend)->url(), (*backend)->publishable_key()};
  return BackendConnection(std::move(backend).value(), std::move(client));
}

}  // namespace lumeric::host::local_mode
