/*
 * Turns command-line flags, LUMERIC_* environment variables and an optional JSON config file into
 * a checked Settings. Every source is first gathered as name → text in one map: the config file
 * first, then the environment overwriting it, then the flags overwriting both. Only then is each
 * text turned into its field by that setting's parser in the kFields table, in table order, and
 * the first failure ends the load. The table is the one list of known names, so flag parsing,
 * config-key checks, environment names and the usage text all come from it.
 */
#include "http/settings.h"

#include <algorithm>
#include <boost/algorithm/string/trim.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string_view>

namespace lumeric::http {

namespace {

namespace json = boost::json;

// Every settings error is kInvalidArgument with the setting's name first, e.g. Invalid("port",
// "...") gives "port: ...", so a caller can find the setting's name in the message.
Status Invalid(std::string_view name, std::string_view problem) {
  return {StatusCode::kInvalidArgument, std::string(name) + ": " + std::string(problem)};
}

// How a setting's text becomes its field; `name` is for the error message.
using ApplySetting = Status (*)(Settings& settings, std::string_view name, const std::string& text);

// kField is a pointer to a Settings member, so one template serves every plain-text field. Any
// text is accepted, including an empty flag value; for the optional fields, storing it makes them
// present.
template <auto kField>
Status Text(Settings& settings, std::string_view, const std::string& text) {
  settings.*kField = text;
  return Status::Ok();
}

// Like Text but refuses an empty value, so a default such as host or mail_from cannot be blanked.
template <auto kField>
Status NonEmptyText(Settings& settings, std::string_view name, const std::string& text) {
  if (text.empty()) return Invalid(name, "must not be empty");
  settings.*kField = text;
  return Status::Ok();
}

// The parsed type comes from kMinimum, so from_chars parses into exactly that type: "65536" for
// port overflows uint16_t and fails, and "-1" for max_body_bytes fails because an unsigned parse
// takes no sign.
template <auto kField, auto kMinimum, auto kMaximum>
Status WholeNumber(Settings& settings, std::string_view name, const std::string& text) {
  decltype(kMinimum) value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "80x" parses 80 but stops before the x.
  if (error != std::errc() || end != text.data() + text.size() || value < kMinimum ||
      value > kMaximum) {
    return Invalid(name, "expected a whole number from " + std::to_string(kMinimum) + " to " +
                             std::to_string(kMaximum) + ", got \"" + text + "\"");
  }
  settings.*kField = value;
  return Status::Ok();
}

Status SiteUrl(Settings& settings, std::string_view name, const std::string& text) {
  if (!text.starts_with("http://") && !text.starts_with("https://")) {
    return Invalid(name, "must start with http:// or https://");
  }
  settings.site_url = text;
  while (settings.site_url.ends_with('/')) settings.site_url.pop_back();
  return Status::Ok();
}

// Comma-separated items, trimmed; empty items are dropped.
template <auto kField>
Status List(Settings& settings, std::string_view, const std::string& text) {
  // The list is replaced, not appended to, so only the last source's value counts.
  std::vector<std::string>& items = settings.*kField;
  items.clear();
  // The <= lets the item after the last comma be read. For "a,,b" the items are a, an empty one
  // that is dropped, and b; empty text yields no items.
  for (size_t start = 0; start <= text.size();) {
    // With no further comma, the item runs to the end of the text.
    const size_t comma = std::min(text.find(',', start), text.size());
    std::string item = boost::algorithm::trim_copy(text.substr(start, comma - start));
    if (!item.empty()) items.push_back(std::move(item));
    start = comma + 1;
  }
  return Status::Ok();
}

template <auto kField>
Status Switch(Settings& settings, std::string_view name, const std::string& text) {
  // Only the exact lowercase words pass; yes, 1 or True are refused. Config-file booleans reach
  // here as true or false through serialisation.
  if (text != "true" && text != "false") return Invalid(name, "expected true or false");
  settings.*kField = text == "true";
  return Status::Ok();
}

// Maps the three words onto the hash cost enum; any other word is refused.
Status PasswordHashCost(Settings& settings, std::string_view name, const std::string& text) {
  using enum accounts::PasswordHashCost;
  if (text == "min") {
    settings.password_hash_cost = kMin;
  } else if (text == "interactive") {
    settings.password_hash_cost = kInteractive;
  } else if (text == "moderate") {
    settings.password_hash_cost = kModerate;
  } else {
    return Invalid(name, "expected min, interactive or moderate");
  }
  return Status::Ok();
}

// Maps full and normal onto the SQLite sync mode; any other word is refused.
Status SqliteSynchronous(Settings& settings, std::string_view name, const std::string& text) {
  if (text == "full") {
    settings.sqlite_sync = db::SqliteSync::kFull;
  } else if (text == "normal") {
    settings.sqlite_sync = db::SqliteSync::kNormal;
  } else {
    return Invalid(name, "expected full or normal");
  }
  return Status::Ok();
}

// Unlike the AI and SMTP URLs, this one cannot be emptied: empty text fails the scheme check.
Status CaptchaVerifyUrl(Settings& settings, std::string_view name, const std::string& text) {
  if (!text.starts_with("http://") && !text.starts_with("https://")) {
    return Invalid(name, "must start with http:// or https://");
  }
  settings.captcha_verify_url = text;
  return Status::Ok();
}

// Empty text passes and is stored, so a value from an earlier source can be cleared.
Status AiBaseUrl(Settings& settings, std::string_view name, const std::string& text) {
  if (!text.empty() && !text.starts_with("http://") && !text.starts_with("https://")) {
    return Invalid(name, "must start with http:// or https://");
  }
  settings.ai_base_url = text;
  return Status::Ok();
}

// Only the scheme is checked, and empty text passes as it does for ai_base_url.
Status SmtpUrl(Settings& settings, std::string_view name, const std::string& text) {
  if (!text.empty() && !text.starts_with("smtp://") && !text.starts_with("smtps://")) {
    return Invalid(name, "must start with smtp:// or smtps://");
  }
  settings.smtp_url = text;
  return Status::Ok();
}

// The one table of settings: its name (flag `--name` with `-` for `_`, environment
// `LUMERIC_NAME`, config key `name`), its help and how its text becomes the field.
struct SettingField {
  std::string_view name;
  std::string_view help;
  ApplySetting apply;
};

// Order matters: LoadSettings parses values in this order, so the first invalid one in the table
// is the one reported, and SettingsUsage lists options in it.
constexpr SettingField kFields[] = {
    {"data", "DIR  the data directory (created if missing)", NonEmptyText<&Settings::data_dir>},
    {"host", "ADDRESS  the address to listen on (default 127.0.0.1)",
     NonEmptyText<&Settings::host>},
    {"port", "N  the port to listen on, 0 for a free one (default 8080)",
     WholeNumber<&Settings::port, uint16_t{0}, std::numeric_limits<uint16_t>::max()>},
    {"database", "URL  postgres://... or a SQLite file (default DIR/lumeric.db)",
     Text<&Settings::database_url>},
    {"sqlite_synchronous",
     "full|normal  full: a SQLite commit is on disk when answered; normal: faster, the last "
     "commits may be lost to a power failure (default full)",
     SqliteSynchronous},
    {"site_url", "URL  the public address given to clients (default http://host:port)", SiteUrl},
    {"allowed_origins", "LIST  comma-separated origins answered by name in CORS",
     List<&Settings::allowed_origins>},
    {"jwt_secret", "TEXT  the access-token signing key (default: generated)",
     Text<&Settings::jwt_secret>},
    {"publishable_key", "TEXT  the anonymous key clients send (default: generated)",
     Text<&Settings::publishable_key>},
    {"worker_threads", "N  threads running database work (default 8)",
     WholeNumber<&Settings::worker_threads, 1, 256>},
    {"max_body_bytes", "N  the largest request body (default 52428800)",
     WholeNumber<&Settings::max_body_bytes, size_t{1}, std::numeric_limits<size_t>::max()>},
    {"client_dir", "DIR  the built client's files, served at /", Text<&Settings::client_dir>},
    {"confirm_email", "true|false  sign-up mails a confirmation link first (default false)",
     Switch<&Settings::confirm_email>},
    {"password_hash_cost", "min|interactive|moderate  argon2id cost (default interactive)",
     PasswordHashCost},
    {"redirect_urls",
     "LIST  where e-mailed links may lead besides this server and the desktop page",
     List<&Settings::redirect_urls>},
    {"sign_in_failures_per_email",
     "N  failed sign-ins of one e-mail from one address in 5 minutes (default 5)",
     WholeNumber<&Settings::sign_in_failures_per_email, 1, 1000000>},
    {"sign_in_failures_per_address",
     "N  failed sign-ins from one address in 5 minutes (default 30)",
     WholeNumber<&Settings::sign_in_failures_per_address, 1, 1000000>},
    {"sign_ups_per_address", "N  sign-ups from one address in an hour (default 10)",
     WholeNumber<&Settings::sign_ups_per_address, 1, 1000000>},
    {"trusted_proxies",
     "LIST  comma-separated IP addresses of reverse proxies whose X-Forwarded-For names the client",
     List<&Settings::trusted_proxies>},
    {"smtp_url", "URL  smtp://host:port of the mail server (default: mail goes to the outbox)",
     SmtpUrl},
    {"smtp_user", "TEXT  the mail server's user name", Text<&Settings::smtp_user>},
    {"smtp_password", "TEXT  the mail server's password", Text<&Settings::smtp_password>},
    {"mail_from", "ADDRESS  the sender of e-mails (default Lumeric <no-reply@localhost>)",
     NonEmptyText<&Settings::mail_from>},
    {"captcha_secret", "TEXT  the captcha service's secret; sign-up then needs a passed check",
     Text<&Settings::captcha_secret>},
    {"captcha_verify_url", "URL  the captcha service's verify address (default Turnstile's)",
     CaptchaVerifyUrl},
    {"captcha_hostname", "HOST  the page host name the captcha service must report",
     Text<&Settings::captcha_hostname>},
    {"function_time_limit_seconds", "N  the longest a server function may run (default 90)",
     WholeNumber<&Settings::function_time_limit_seconds, 1, 3600>},
    {"ai_base_url",
     "URL  the writing coach's OpenAI-compatible endpoint, up to /chat/completions (default: "
     "Lumeric AI is off)",
     AiBaseUrl},
    {"ai_model", "NAME  the model the endpoint is asked for", Text<&Settings::ai_model>},
    {"ai_api_key", "TEXT  the endpoint's key, sent as a bearer token (default: none)",
     Text<&Settings::ai_api_key>},
    {"ai_time_limit_seconds", "N  the longest the endpoint may take to answer (default 60)",
     WholeNumber<&Settings::ai_time_limit_seconds, 1, 3600>},
    {"ai_max_answer_tokens", "N  the longest answer asked of the endpoint (default 1500)",
     WholeNumber<&Settings::ai_max_answer_tokens, 16, 100000>},
    {"ai_requests_per_hour", "N  questions and suggestions of one user in an hour (default 60)",
     WholeNumber<&Settings::ai_requests_per_hour, 1, 1000000>},
};

// The config file's own key is accepted as a flag and as an environment variable. It is not in
// kFields, so a config file naming it is refused as an unknown setting.
constexpr std::string_view kConfigName = "config";

// e.g. site_url becomes --site-url.
std::string FlagName(std::string_view name) {
  std::string flag = "--" + std::string(name);
  std::replace(flag.begin(), flag.end(), '_', '-');
  return flag;
}

// e.g. site_url becomes LUMERIC_SITE_URL.
std::string EnvironmentName(std::string_view name) {
  std::string variable = "LUMERIC_" + std::string(name);
  for (char& c : variable) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return variable;
}

bool IsSetting(std::string_view name) {
  return std::any_of(std::begin(kFields), std::end(kFields),
                     [&](const SettingField& field) { return field.name == name; });
}

using RawSettings = std::map<std::string, std::string, std::less<>>;

// Flags as name → value, `--config` included.
Result<RawSettings> ReadFlags(const std::vector<std::string>& arguments) {
  // Each option takes its value after = or else as the next argument, whatever that argument is. A
  // repeated option keeps its last value.
  RawSettings flags;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!argument.starts_with("--")) {
      return Status(StatusCode::kInvalidArgument, "unexpected argument \"" + argument + "\"");
    }
    const size_t equals = argument.find('=');
    // The length equals - 2 skips the two leading dashes, so --port=0 gives port. Dashes become
    // underscores, so --max-body-bytes and --max_body_bytes both name max_body_bytes.
    std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
    std::replace(name.begin(), name.end(), '-', '_');
    if (name != kConfigName && !IsSetting(name)) {
      // The message shows the option as written up to any =, e.g. --colour for --colour=blue.
      return Status(StatusCode::kInvalidArgument, "unknown option " + argument.substr(0, equals));
    }
    if (equals != std::string::npos) {
      flags[name] = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      flags[name] = arguments[++i];
    } else {
      return Status(StatusCode::kInvalidArgument, "option " + argument + " needs a value");
    }
  }
  return flags;
}

Result<RawSettings> ReadConfigFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return Invalid(kConfigName, "cannot read " + path);
  // Reads the whole file as bytes before parsing it.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  boost::system::error_code error;
  json::value document = json::parse(text, error);
  // Malformed JSON and a well-formed document that is not an object, such as an array, give the
  // same message.
  if (error || !document.is_object()) {
    return Invalid(kConfigName, path + " is not a JSON object");
  }
  RawSettings settings;
  for (const auto& [key, value] : document.as_object()) {
    const std::string name(key);
    if (!IsSetting(name))
      return Invalid(kConfigName, "unknown setting \"" + name + "\" in " + path);
    // Every value becomes text for the same parsers flags use: numbers and booleans are
    // serialised, so 1111 becomes "1111" and true becomes "true".
    if (value.is_string()) {
      settings[name] = std::string(value.get_string());
    } else if (value.is_int64() || value.is_uint64() || value.is_bool()) {
      settings[name] = json::serialize(value);
    } else if (value.is_array()) {
      // Items are joined with commas so that List splits them back into the field.
      std::string list;
      for (const json::value& item : value.get_array()) {
        if (!item.is_string()) return Invalid(name, "lists in " + path + " hold strings only");
        list += (list.empty() ? "" : ",") + std::string(item.get_string());
      }
      settings[name] = list;
    } else if (!value.is_null()) {
      return Invalid(name, "in " + path + " must be a string, a whole number, a boolean or a list");
    }
  }
  return settings;
}

}  // namespace

// Copies the value out of the environment, with nullopt for a variable that is not set.
std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Result<Settings> LoadSettings(const std::vector<std::string>& arguments,
                              const EnvironmentLookup& environment) {
  Result<RawSettings> flags = ReadFlags(arguments);
  if (!flags.ok()) return flags.error();
  // An empty variable counts as unset, the way shells and service files clear one.
  auto from_environment = [&](std::string_view name) -> std::optional<std::string> {
    std::optional<std::string> value = environment(EnvironmentName(name));
    if (value && value->empty()) return std::nullopt;
    return value;
  };

  RawSettings raw;
  std::optional<std::string> config_path = from_environment(kConfigName);
  // A --config flag replaces LUMERIC_CONFIG before any file is opened, so a bad path in the
  // variable is never read.
  if (auto flag = flags->find(kConfigName); flag != flags->end()) config_path = flag->second;
  if (config_path) {
    Result<RawSettings> file = ReadConfigFile(*config_path);
    if (!file.ok()) return file.error();
    raw = std::move(file).value();
  }
  // Only names from kFields are looked up, and each found value overwrites the file's.
  for (const SettingField& field : kFields) {
    if (std::optional<std::string> value = from_environment(field.name)) {
      raw[std::string(field.name)] = *value;
    }
  }
  // Flags come last, so they win over both other sources.
  for (auto& [name, value] : *flags) {
    if (name != kConfigName) raw[name] = value;
  }

  // Starting from the defaults, only settings that some source named are parsed.
  Settings settings;
  for (const SettingField& field : kFields) {
    auto value = raw.find(field.name);
    if (value == raw.end()) continue;
    if (Status applied = field.apply(settings, field.name, value->second); !applied.ok()) {
      return applied;
    }
  }
  // Checked after parsing, because data may come from any of the three sources.
  if (settings.data_dir.empty()) {
    return Status(StatusCode::kInvalidArgument,
                  "no data directory: give --data DIR (or LUMERIC_DATA, or \"data\" in --config)");
  }
  return settings;
}

// The config option is listed by hand because it is not in kFields.
std::string SettingsUsage() {
  std::string usage = "usage: lumeric-server --data DIR [--port N] [--option VALUE ...]\n";
  usage += "  " + FlagName(kConfigName) + " FILE  a JSON object of settings\n";
  for (const SettingField& field : kFields) {
    usage += "  " + FlagName(field.name) + " " + std::string(field.help) + "\n";
  }
  usage +=
      "Each option is also read from the environment as LUMERIC_<NAME>, e.g. LUMERIC_SITE_URL.\n";
  return usage;
}

}  // namespace lumeric::http
