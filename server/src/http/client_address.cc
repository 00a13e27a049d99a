/*
 * Resolves the client address that rate limits count. It walks X-Forwarded-For from the right
 * through trusted proxies, comparing each parsed hop in canonical text form.
 */
#include "http/client_address.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <optional>

namespace lumeric::http {

namespace {

// Trims spaces only (not tabs), then parses with make_address, so " 2001:DB8::1" becomes
// "2001:db8::1"; anything unparsable gives nullopt.
std::optional<std::string> CanonicalAddress(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  boost::system::error_code error;
  const auto address = boost::asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  return address.to_string();
}

}  // namespace

std::string ClientAddress(std::string_view peer, std::string_view forwarded_for,
                          const std::vector<std::string>& trusted_proxies) {
  auto trusted = [&](const std::string& address) {
    return std::find(trusted_proxies.begin(), trusted_proxies.end(), address) !=
           trusted_proxies.end();
  };
  std::string client(peer);
  size_t end = forwarded_for.size();
  while (end > 0 && trusted(client)) {
    // `end` is above zero inside the loop, and searching from end - 1 stays strictly left of the
    // comma consumed last time.
    const size_t comma = forwarded_for.rfind(',', end - 1);
    const size_t start = comma == std::string_view::npos ? 0 : comma + 1;
    std::optional<std::string> hop = CanonicalAddress(forwarded_for.substr(start, end - start));
    // An unparsable hop ends the walk and keeps the last address reached as the answer.
    if (!hop) break;
    client = std::move(*hop);
    end = comma == std::string_view::npos ? 0 : comma;
  }
  return client;
}

}  // namespace lumeric::http
