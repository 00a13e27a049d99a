/*
 * Parses a release manifest from JSON and picks the artifact for this machine. ParseManifest
 * requires a `version` string that ParseSemVer accepts and takes `notes` and `pub_date` as
 * optional strings. It then reads either a `platforms` object, where each entry must carry `url`
 * and `signature` strings, or a single top-level `url` and `signature`, and keeps the parsed JSON
 * in `raw`. PlatformKeys builds lookup keys from the OS, architecture and installer kind, most
 * specific first. ChooseArtifact returns the top-level artifact if there is one, and otherwise the
 * first key found in `platforms`.
 */
#include "updater/manifest.h"

#include <boost/json/parse.hpp>

namespace lumeric::host::updater {

namespace {

Status Invalid(const std::string& why) {
  return {StatusCode::kInvalidArgument, "invalid release manifest: " + why};
}

// An absent field and JSON null both give an empty optional; any other non-string is an error
// rather than being ignored.
Result<std::optional<std::string>> OptionalString(const boost::json::object& object,
                                                  std::string_view name) {
  const boost::json::value* value = object.if_contains(name);
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return Invalid("`" + std::string(name) + "` is not a string");
  return std::optional<std::string>(std::string(value->as_string()));
}

// Returns nullopt rather than an error so each caller words its own message; fields other than
// `url` and `signature` are ignored.
std::optional<ReleaseArtifact> Artifact(const boost::json::object& object) {
  const boost::json::value* url = object.if_contains("url");
  const boost::json::value* signature = object.if_contains("signature");
  if (url == nullptr || !url->is_string() || signature == nullptr || !signature->is_string()) {
    return std::nullopt;
  }
  return ReleaseArtifact{std::string(url->as_string()), std::string(signature->as_string())};
}

}  // namespace

Result<ReleaseManifest> ParseManifest(std::string_view json) {
  boost::system::error_code error;
  boost::json::value raw = boost::json::parse(json, error);
  // A parse error and valid JSON that is not an object, such as an array, give the same message.
  if (error || !raw.is_object()) return Invalid("not a JSON object");
  const boost::json::object& object = raw.as_object();

  ReleaseManifest manifest;
  const boost::json::value* version = object.if_contains("version");
  if (version == nullptr || !version->is_string()) return Invalid("no `version` text");
  manifest.version_text = std::string(version->as_string());
  Result<SemVer> parsed = ParseSemVer(manifest.version_text);
  if (!parsed.ok()) return Invalid(parsed.error().message());
  manifest.version = std::move(parsed).value();

  Result<std::optional<std::string>> notes = OptionalString(object, "notes");
  if (!notes.ok()) return notes.error();
  manifest.notes = std::move(notes).value();
  Result<std::optional<std::string>> pub_date = OptionalString(object, "pub_date");
  if (!pub_date.ok()) return pub_date.error();
  manifest.pub_date = std::move(pub_date).value();

  // When `platforms` is present, top-level `url` and `signature` are not read and installer stays
  // empty; a single bad entry rejects the whole manifest.
  if (const boost::json::value* platforms = object.if_contains("platforms"); platforms != nullptr) {
    if (!platforms->is_object()) return Invalid("`platforms` is not an object");
    for (const auto& [key, entry] : platforms->as_object()) {
      std::optional<ReleaseArtifact> artifact =
          entry.is_object() ? Artifact(entry.as_object()) : std::nullopt;
      if (!artifact) {
        return Invalid("the platform `" + std::string(key) + "` has no `url` and `signature`");
      }
      manifest.platforms.emplace(std::string(key), std::move(*artifact));
    }
  } else {
    manifest.installer = Artifact(object);
    if (!manifest.installer) return Invalid("neither `platforms` nor `url` and `signature`");
  }
  // Moved only after every read, since `object` refers into raw.
  manifest.raw = std::move(raw);
  return manifest;
}

// Example: "linux", "x86_64", "executable" give {"linux-x86_64-executable", "linux-x86_64"}; an
// empty kind gives only "linux-x86_64".
std::vector<std::string> PlatformKeys(std::string_view os, std::string_view arch,
                                      std::string_view installer_kind) {
  const std::string system = std::string(os) + "-" + std::string(arch);
  if (installer_kind.empty()) return {system};
  return {system + "-" + std::string(installer_kind), system};
}

Result<ReleaseArtifact> ChooseArtifact(const ReleaseManifest& manifest,
                                       const std::vector<std::string>& keys) {
  // A manifest with a top-level artifact has no platforms, so that artifact serves whatever keys
  // are asked for.
  if (manifest.installer) return *manifest.installer;
  for (const std::string& key : keys) {
    if (auto found = manifest.platforms.find(key); found != manifest.platforms.end()) {
      return found->second;
    }
  }
  if (keys.size() == 1) {
    return Status(StatusCode::kNotFound, "the platform `" + keys.front() +
                                             "` was not found in the response `platforms` object");
  }
  std::string names;
  // Builds "`a`, `b`": only names after the first get the comma.
  for (const std::string& key : keys) names += (names.empty() ? "`" : ", `") + key + "`";
  return Status(StatusCode::kNotFound, "none of the platforms " + names +
                                           " were found in the response `platforms` object");
}

std::string_view RunningOs() { return "linux"; }

// Chosen at compile time from the target's predefined macros; any other target yields "unknown",
// which then goes into the platform keys as it is.
std::string_view RunningArch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "i686";
#elif defined(__arm__)
  return "armv7";
#else
  return "unknown";
#endif
}

}  // namespace lumeric::host::updater
