// The address a request comes from, as rate limits count it: the peer's, or behind trusted
// reverse proxies the one they name in `X-Forwarded-For`. A header from any other peer is
// ignored, since a client can write whatever it likes there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumeric::http {

// Walks `forwarded_for` ("client, proxy1, proxy2") from the right while the hop seen so far
// (first the peer) is one of `trusted_proxies`; answers the first hop that is not, or the last
// one reached. An entry that is no IP address stops the walk. Addresses compare in their
// canonical text, so `::ffff:127.0.0.1` and `127.0.0.1` differ.
std::string ClientAddress(std::string_view peer, std::string_view forwarded_for,
                          const std::vector<std::string>& trusted_proxies);

}  // namespace lumeric::http
