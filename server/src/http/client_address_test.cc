/*
 * Table test of ClientAddress with two trusted proxies. It covers using the header only behind a
 * trusted peer, multi-hop walks, stopping at the first untrusted hop, garbage entries and IPv6
 * canonical form.
 */
#include "http/client_address.h"

#include <gtest/gtest.h>

namespace lumeric::http {
namespace {

TEST(ClientAddressTest, TakesForwardedAddressesOnlyFromTrustedProxies) {
  const std::vector<std::string> proxies = {"10.0.0.1", "10.0.0.2"};
  const struct {
    const char* name;
    const char* peer;
    const char* forwarded_for;
    const char* expected;
  } kCases[] = {
      {"no proxy", "198.51.100.7", "", "198.51.100.7"},
      {"an untrusted peer's header is ignored", "198.51.100.7", "203.0.113.9", "198.51.100.7"},
      {"one trusted proxy", "10.0.0.1", "203.0.113.9", "203.0.113.9"},
      {"two trusted proxies", "10.0.0.1", "203.0.113.9, 10.0.0.2", "203.0.113.9"},
      {"what the client wrote itself stays ignored", "10.0.0.1", "1.2.3.4, 203.0.113.9",
       "203.0.113.9"},
      {"a trusted proxy without the header", "10.0.0.1", "", "10.0.0.1"},
      {"garbage stops the walk", "10.0.0.1", "203.0.113.9, nonsense", "10.0.0.1"},
      {"IPv6 in canonical form", "10.0.0.1", "2001:DB8::1", "2001:db8::1"},
      {"only proxies", "10.0.0.1", "10.0.0.2", "10.0.0.2"},
  };
  for (const auto& c : kCases) {
    // The case name is streamed into the failure message so a failing row can be identified.
    EXPECT_EQ(ClientAddress(c.peer, c.forwarded_for, proxies), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::http
