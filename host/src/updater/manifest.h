// The release manifest (`latest.json`) and the choice of this platform's installer in it. Owns
// the manifest's two forms (one entry per platform key, or one installer for all) and the
// platform keys; fetching it is the updater's.
#pragma once

#include <boost/json/value.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "updater/semver.h"

namespace lumeric::host::updater {

struct ReleaseArtifact {
  std::string url;
  std::string signature;  // Base64 of the minisign signature file
};

struct ReleaseManifest {
  std::string version_text;
  SemVer version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::map<std::string, ReleaseArtifact> platforms;  // empty in the one-installer form
  std::optional<ReleaseArtifact> installer;          // the one-installer form
  boost::json::value raw;                            // the whole document as received
};

// Errors: kInvalidArgument naming the problem: not a JSON object, no valid `version`, `notes` or
// `pub_date` not strings, a `platforms` entry without string `url` and `signature`, or neither
// `platforms` nor `url` with `signature`.
Result<ReleaseManifest> ParseManifest(std::string_view json);

// The keys this installation looks for, in order: "<os>-<arch>-<installer kind>" when the kind is
// known, then "<os>-<arch>".
std::vector<std::string> PlatformKeys(std::string_view os, std::string_view arch,
                                      std::string_view installer_kind);

// The installer for the first key present, or the one installer of that form. Errors:
// kNotFound naming the key, or every key, that is not in the `platforms` object.
Result<ReleaseArtifact> ChooseArtifact(const ReleaseManifest& manifest,
                                       const std::vector<std::string>& keys);

// This build's operating system and architecture names for the keys ("linux", "x86_64").
std::string_view RunningOs();
std::string_view RunningArch();

}  // namespace lumeric::host::updater
