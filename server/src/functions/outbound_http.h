// Calls from the server to outside HTTP services (the captcha service, AI model endpoints),
// behind a small interface so that function tests run against a fake instead of the network.
// Owns the transfer only: headers, time limit, size cap, no redirects; not what is sent or how
// the answer is read.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/status.h"

namespace lumeric::functions {

struct OutboundRequest {
  std::string url;  // http:// or https://
  std::string content_type;
  std::string body;
  std::chrono::milliseconds timeout{10000};
  // Further header fields, e.g. Authorization. Never logged.
  std::vector<std::pair<std::string, std::string>> headers{};
  // When set, the answer's body is handed to it piece by piece as it arrives instead of being
  // collected (the response's body then stays empty, and no size cap applies); returning false
  // ends the transfer there, which is no failure. For streamed answers.
  std::function<bool(std::string_view piece)> receive{};
};

struct OutboundResponse {
  int status = 0;
  std::string body;
};

class OutboundHttp {
 public:
  virtual ~OutboundHttp() = default;
  // POSTs `request` and returns the answer whatever its status. kUnavailable when the service
  // cannot be reached, does not answer within the timeout or answers more than 1 MiB.
  // Blocking; thread-safe.
  virtual Result<OutboundResponse> Post(const OutboundRequest& request) const = 0;
};

// The real one, on libcurl. Construct it before the server's threads start (it initialises
// libcurl).
class CurlOutboundHttp final : public OutboundHttp {
 public:
  CurlOutboundHttp();
  Result<OutboundResponse> Post(const OutboundRequest& request) const override;
};

}  // namespace lumeric::functions
