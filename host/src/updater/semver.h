// Semantic versions (2.0.0): parsing and precedence, for deciding whether a release is newer than
// the running program. Owns nothing else.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace lumeric::host::updater {

struct SemVer {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
  std::string build;                    // ignored by precedence
};

// Errors: kInvalidArgument for anything that is not MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD] with
// numbers without leading zeros.
Result<SemVer> ParseSemVer(std::string_view text);

// Precedence: numbers first, a pre-release below its release, pre-release identifiers compared
// numerically or in ASCII order, numeric below alphanumeric, fewer identifiers below more.
std::strong_ordering Compare(const SemVer& a, const SemVer& b);

}  // namespace lumeric::host::updater
