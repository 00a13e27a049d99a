// Where links and sign-in redirects may send a browser: a requested address is honoured only
// when it lies under one of the allowed addresses (same scheme, host and port, and a path at or
// below the allowed one, after normalisation); anything else gets the site address. Owns that
// decision; not where the allowed list comes from (settings).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumeric::accounts {

class RedirectPolicy {
 public:
  // `allowed`: absolute addresses (origins, or addresses with a path prefix); malformed ones
  // allow nothing. `fallback`: the site address, answered for everything not allowed.
  RedirectPolicy(const std::vector<std::string>& allowed, std::string fallback);

  // `requested` when it is allowed (normalised: lower-case scheme and host, no dot segments),
  // else the fallback. Addresses with user information are never allowed.
  std::string Resolve(std::string_view requested) const;

  const std::string& fallback() const { return fallback_; }

 private:
  struct Allowed {
    std::string scheme, host, port, path;
  };
  std::vector<Allowed> allowed_;
  std::string fallback_;
};

}  // namespace lumeric::accounts
