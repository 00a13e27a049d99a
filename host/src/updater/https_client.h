// Outbound HTTPS for the updater, behind an interface so the update logic is tested without a
// network: a GET that refuses anything but HTTPS (redirects included) and reports progress.
// Owns the transfer only; what is fetched and what is done with it is the updater's.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/status.h"

namespace lumeric::host::updater {

struct DownloadObserver {
  // Once, before any chunk: the announced length, or none.
  std::function<void(std::optional<uint64_t> content_length)> on_start;
  // For each piece of the body as it arrives.
  std::function<void(uint64_t chunk_length)> on_chunk;
};

class HttpsClient {
 public:
  virtual ~HttpsClient() = default;
  // The body of a 2xx answer to GET `url`. Errors: kInvalidArgument for an address that is not
  // HTTPS; kUnavailable for network and TLS failures, other statuses, and a cancelled transfer.
  virtual Result<std::string> Get(const std::string& url, const DownloadObserver& observer) = 0;
};

// libcurl. `ca_file`: certificates to trust instead of the system's (empty: the system's).
// `cancel` aborts transfers in flight when it becomes true; it must outlive the client.
std::unique_ptr<HttpsClient> MakeCurlHttpsClient(std::string user_agent, std::string ca_file,
                                                 const std::atomic<bool>& cancel);

}  // namespace lumeric::host::updater
