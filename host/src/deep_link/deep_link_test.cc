/*
 * Table test of LinkFromArguments with the single scheme `lumeric`. Links pass through unchanged,
 * including fragments and a capitalised scheme. Wrong argument counts, other schemes, a scheme
 * that merely starts with `lumeric`, text that fails URI parsing, a file name and an empty string
 * give no link.
 */
#include "deep_link/deep_link.h"

#include <gtest/gtest.h>

namespace lumeric::host::deep_link {
namespace {

TEST(DeepLinkTest, OneArgumentThatIsAUrlOfAConfiguredScheme) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"path link", {"lumeric://x/app/books"}, "lumeric://x/app/books"},
      {"tokens in the fragment",
       {"lumeric://auth#access_token=a&refresh_token=b"},
       "lumeric://auth#access_token=a&refresh_token=b"},
      {"scheme in capitals", {"LUMERIC://x/app"}, "LUMERIC://x/app"},
      {"no slashes", {"lumeric:app"}, "lumeric:app"},
      {"no arguments", {}, std::nullopt},
      {"two arguments", {"lumeric://x/app", "lumeric://x/other"}, std::nullopt},
      {"other scheme", {"https://example.com/app"}, std::nullopt},
      {"scheme as prefix", {"lumericx://x/app"}, std::nullopt},
      {"not a URL", {"lumeric://x/a b"}, std::nullopt},
      {"a file name", {"notes.txt"}, std::nullopt},
      {"empty", {""}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Each case's name is streamed into the failure message, so a failure points at its row.
    EXPECT_EQ(LinkFromArguments(c.arguments, {"lumeric"}), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::host::deep_link
