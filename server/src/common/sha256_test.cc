/*
 * Checks Sha256Hex against fixed digests, one row per case. The embedded-nul row is built with an
 * explicit length, so the nul and the byte after it both reach Sha256Hex.
 */
#include "common/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeric {
namespace {

// The name labels a failing row in the test output.
struct Sha256Case {
  std::string name;
  std::string bytes;
  std::string expected;
};

TEST(Sha256Test, MatchesKnownDigests) {
  const Sha256Case cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"embedded nul", std::string("a\0b", 3),
       "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sha256Hex(c.bytes), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumeric
