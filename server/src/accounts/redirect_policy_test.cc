/*
 * Checks one policy against a table of requested addresses. Each is expected back in normalised
 * form when it is honoured, or as the site address when it is refused.
 */
#include "accounts/redirect_policy.h"

#include <gtest/gtest.h>

namespace lumeric::accounts {
namespace {

constexpr std::string_view kSite = "https://write.example";

TEST(RedirectPolicyTest, HonoursOnlyAddressesUnderAnAllowedOne) {
  const RedirectPolicy policy({"https://write.example", "http://127.0.0.1:8080", "app://localhost",
                               "https://docs.example/app", "not an address"},
                              std::string(kSite));
  struct Case {
    std::string name, requested, expected;
  };
  // The near misses cover a longer path segment, dot segments removed by normalisation before the
  // prefix test, a host that only ends like an allowed one, user information and a relative
  // address with no authority. The written-out `:443` case matches because the allowed origin's
  // port is derived from its scheme, and the answer keeps the written port.
  const Case cases[] = {
      {"the site itself", "https://write.example/reset-password",
       "https://write.example/reset-password"},
      {"with query and fragment", "https://write.example/?a=1#x", "https://write.example/?a=1#x"},
      {"scheme and host in capitals", "HTTPS://Write.Example/", "https://write.example/"},
      {"the default port written out", "https://write.example:443/", "https://write.example:443/"},
      {"the desktop page", "app://localhost/reset-password", "app://localhost/reset-password"},
      {"the server on its port", "http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
      {"under an allowed path", "https://docs.example/app/page", "https://docs.example/app/page"},
      {"the allowed path itself", "https://docs.example/app", "https://docs.example/app"},
      {"beside an allowed path", "https://docs.example/application", std::string(kSite)},
      {"climbing out of an allowed path", "https://docs.example/app/../admin", std::string(kSite)},
      {"another host", "https://evil.example/", std::string(kSite)},
      {"a host that ends like an allowed one", "https://write.example.evil.example/",
       std::string(kSite)},
      {"an allowed host as user information", "https://write.example@evil.example/",
       std::string(kSite)},
      {"another port", "http://127.0.0.1:9999/", std::string(kSite)},
      {"another scheme", "http://write.example/", std::string(kSite)},
      {"a script", "javascript:alert(1)", std::string(kSite)},
      {"a relative address", "/reset-password", std::string(kSite)},
      {"a backslash trick", "https://write.example\\@evil.example/", std::string(kSite)},
      {"nothing", "", std::string(kSite)},
  };
  // The case name is streamed into each failure message, so a failing row can be told apart within
  // the single test.
  for (const Case& c : cases) EXPECT_EQ(policy.Resolve(c.requested), c.expected) << c.name;
}

}  // namespace
}  // namespace lumeric::accounts
