/*
 * Carries out the update flow. Check validates the configuration, takes the first manifest that
 * any endpoint returns and that parses, compares its version with the running one, and picks this
 * platform's installer. DownloadAndInstall fetches that installer while forwarding progress as
 * DownloadEvents, verifies its signature, and only then passes the bytes to the Installer.
 * DescribeUpdate turns an AvailableUpdate into the JSON object the page receives.
 */
#include "updater/updater.h"

#include <boost/json/object.hpp>
#include <utility>

#include "updater/minisign.h"

namespace lumeric::host::updater {

Updater::Updater(UpdaterConfig config, std::string current_version, HttpsClient& client,
                 Installer& installer)
    : config_(std::move(config)),
      current_version_(std::move(current_version)),
      client_(client),
      installer_(installer) {}

Result<std::optional<AvailableUpdate>> Updater::Check() {
  // Every endpoint is checked before any request, so a single non-HTTPS entry refuses the whole
  // check.
  for (const std::string& endpoint : config_.endpoints) {
    if (!endpoint.starts_with("https://")) {
      return Status(StatusCode::kFailedPrecondition,
                    "the configured updater endpoint must use a secure protocol like `https`");
    }
  }
  if (config_.public_key.empty()) {
    return Status(StatusCode::kFailedPrecondition, "this build does not update itself");
  }
  // The running version is parsed before any fetch, so a bad version fails without network
  // traffic.
  const Result<SemVer> current = ParseSemVer(current_version_);
  if (!current.ok()) return current.error();

  std::optional<ReleaseManifest> manifest;
  // Endpoints are tried in order. A failed fetch and an invalid manifest both move on to the next
  // one, and an empty list ends with kUnavailable.
  for (const std::string& endpoint : config_.endpoints) {
    Result<std::string> body = client_.Get(endpoint, {});
    if (!body.ok()) continue;
    Result<ReleaseManifest> parsed = ParseManifest(*body);
    if (!parsed.ok()) continue;
    manifest = std::move(parsed).value();
    break;
  }
  if (!manifest) {
    return Status(StatusCode::kUnavailable, "Could not fetch a valid release JSON from the remote");
  }
  // An equal or older release gives an empty optional, not an error.
  if (Compare(manifest->version, *current) <= 0) return std::optional<AvailableUpdate>();

  Result<ReleaseArtifact> artifact =
      ChooseArtifact(*manifest, PlatformKeys(RunningOs(), RunningArch(), config_.installer_kind));
  if (!artifact.ok()) return artifact.error();
  return std::optional<AvailableUpdate>(
      AvailableUpdate{std::move(*manifest), std::move(artifact).value()});
}

Status Updater::DownloadAndInstall(const AvailableUpdate& update,
                                   const std::function<void(const DownloadEvent&)>& on_event) {
  // The lambdas hold `on_event` by reference; they are used only during the Get call below.
  const DownloadObserver observer{
      .on_start =
          [&on_event](std::optional<uint64_t> length) {
            on_event({.kind = DownloadEvent::Kind::kStarted, .content_length = length});
          },
      .on_chunk =
          [&on_event](uint64_t length) {
            on_event({.kind = DownloadEvent::Kind::kProgress, .chunk_length = length});
          },
  };
  Result<std::string> installer = client_.Get(update.artifact.url, observer);
  if (!installer.ok()) return installer.error();
  // kFinished is sent only after a successful download, so a failed transfer ends without it.
  on_event({.kind = DownloadEvent::Kind::kFinished});
  // Verification comes before Install, so unverified bytes never reach the installer.
  if (Status verified = VerifyMinisign(*installer, update.artifact.signature, config_.public_key);
      !verified.ok()) {
    return verified;
  }
  return installer_.Install(*installer);
}

boost::json::value DescribeUpdate(const AvailableUpdate& update, uint64_t rid,
                                  const std::string& current_version) {
  // A missing date or notes becomes JSON null.
  const auto optional = [](const std::optional<std::string>& text) -> boost::json::value {
    return text ? boost::json::value(*text) : boost::json::value();
  };
  return boost::json::object{{"rid", rid},
                             {"currentVersion", current_version},
                             {"version", update.manifest.version_text},
                             {"date", optional(update.manifest.pub_date)},
                             {"body", optional(update.manifest.notes)},
                             {"rawJson", update.manifest.raw}};
}

}  // namespace lumeric::host::updater
