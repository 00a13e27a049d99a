// The update flow of the host: fetch the release manifest from the configured HTTPS endpoints,
// decide whether it is newer, pick this platform's installer, download it with progress, verify
// its minisign signature against the configured key and install it. Blocking; the caller runs it
// off the main thread. Owns the flow and its error messages; transfers, signatures and the
// installation itself are the modules it is given.
#pragma once

#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string>

#include "common/status.h"
#include "updater/https_client.h"
#include "updater/installer.h"
#include "updater/manifest.h"
#include "updater/updater_config.h"

namespace lumeric::host::updater {

// A release newer than the running program, and this platform's installer of it.
struct AvailableUpdate {
  ReleaseManifest manifest;
  ReleaseArtifact artifact;
};

// What the page learns while the installer downloads.
struct DownloadEvent {
  enum class Kind { kStarted, kProgress, kFinished };
  Kind kind = Kind::kStarted;
  std::optional<uint64_t> content_length{};  // kStarted
  uint64_t chunk_length = 0;                 // kProgress
};

class Updater {
 public:
  // `client` and `installer` must outlive the updater.
  Updater(UpdaterConfig config, std::string current_version, HttpsClient& client,
          Installer& installer);

  // The update, or none when the release is not newer. Errors (the message is the page's):
  // kFailedPrecondition for an endpoint that is not HTTPS or no public key; kUnavailable when no
  // endpoint gives a valid manifest; kNotFound when the release has no installer for this
  // platform.
  Result<std::optional<AvailableUpdate>> Check();

  // Downloads, verifies and installs, reporting each step to `on_event`. Nothing is installed
  // unless the signature verifies. Errors: those of the download, the signature, the installer.
  Status DownloadAndInstall(const AvailableUpdate& update,
                            const std::function<void(const DownloadEvent&)>& on_event);

 private:
  UpdaterConfig config_;
  std::string current_version_;
  HttpsClient& client_;
  Installer& installer_;
};

// The update description the page receives from `plugin:updater|check`.
boost::json::value DescribeUpdate(const AvailableUpdate& update, uint64_t rid,
                                  const std::string& current_version);

}  // namespace lumeric::host::updater
