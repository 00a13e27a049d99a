/*
 * Starts the HTTP service from the backend options and wraps it. The options are copied into
 * Settings, the service is started, and stored addresses are optionally repointed. The resulting
 * Backend owns the service and forwards port, url, key, recovery-token lookups and Stop to it.
 */
#include "lumeric/backend.h"

#include <utility>

#include "http/service.h"
#include "http/settings.h"

namespace lumeric {

Result<std::unique_ptr<Backend>> Backend::Start(const BackendOptions& options) {
  http::Settings settings;
  settings.data_dir = options.data_dir;
  settings.host = options.host;
  settings.port = options.port;
  settings.database_url = options.database_url;
  Result<std::unique_ptr<http::Service>> service = http::Service::Start(settings);
  // A failed start returns the service's error unchanged, and no Backend is made.
  if (!service.ok()) return service.error();
  if (options.repoint_loopback_addresses) {
    // Runs only after the service has started, and a failure here fails the whole start with
    // kInternal; the count it returns is not used.
    Result<int64_t> repointed = (*service)->RepointLoopbackAddresses();
    if (!repointed.ok()) {
      return Status(StatusCode::kInternal, "repointing stored addresses: " +
                                               repointed.error().message());
    }
  }
  // Moves the service out of the Result into the new Backend, which owns it from here on.
  return std::unique_ptr<Backend>(new Backend(std::move(service).value()));
}

Backend::Backend(std::unique_ptr<http::Service> service) : service_(std::move(service)) {}

Backend::~Backend() = default;

uint16_t Backend::port() const { return service_->port(); }

std::string Backend::url() const { return service_->url(); }

std::string Backend::publishable_key() const { return service_->publishable_key(); }

Result<std::optional<std::string>> Backend::RecoveryTokenHere(std::string_view email) {
  return service_->RecoveryTokenHere(email);
}

// Stops the service but leaves the Backend and its service object alive until destruction.
void Backend::Stop() { service_->Stop(); }

}  // namespace lumeric
