/*
 * Checks that ParseSemVer reads every part of a full version and refuses a list of malformed
 * texts. It also checks that Compare gives a strict order, in both directions, over an ascending
 * list, and ignores build metadata.
 */
#include "updater/semver.h"

#include <gtest/gtest.h>

namespace lumeric::host::updater {
namespace {

TEST(SemVerTest, ParsesOnlySemanticVersions) {
  const SemVer parsed = ParseSemVer("1.88.2-beta.11+build.5").value();
  EXPECT_EQ(parsed.major, 1u);
  EXPECT_EQ(parsed.minor, 88u);
  EXPECT_EQ(parsed.patch, 2u);
  EXPECT_EQ(parsed.prerelease, (std::vector<std::string>{"beta", "11"}));
  EXPECT_EQ(parsed.build, "build.5");

  // The list includes a non-ASCII pre-release and a major too large for 64 bits.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "v1.2.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b",
        "1.2.3+", "1.2.x", " 1.2.3", "1.2.3-ä", "99999999999999999999.0.0"}) {
    EXPECT_EQ(ParseSemVer(text).error().code(), StatusCode::kInvalidArgument) << text;
  }
}

TEST(SemVerTest, PrecedenceInOrder) {
  // Each is lower than the next.
  const char* const ordered[] = {"1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                                 "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                                 "1.9.0",        "1.10.0",        "1.88.2",           "1.88.10",
                                 "2.0.0"};
  // Only adjacent pairs are compared, and testing both directions also checks that the order
  // flips.
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    const SemVer lower = ParseSemVer(ordered[i]).value();
    const SemVer higher = ParseSemVer(ordered[i + 1]).value();
    EXPECT_TRUE(Compare(lower, higher) < 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_TRUE(Compare(higher, lower) > 0) << ordered[i + 1] << " > " << ordered[i];
  }
  // The builds differ, but precedence treats the two versions as equal.
  EXPECT_TRUE(Compare(ParseSemVer("1.88.2+a").value(), ParseSemVer("1.88.2+b").value()) == 0);
}

}  // namespace
}  // namespace lumeric::host::updater
