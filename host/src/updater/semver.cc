/*
 * Parses version strings into SemVer and orders them by semantic-version precedence. ParseSemVer
 * splits off the build after the first '+', then the pre-release after the first '-', then reads
 * exactly three dot-separated numbers. Compare orders by the three numbers, then by the
 * pre-release identifiers through CompareIdentifiers, and never reads the build.
 */
#include "updater/semver.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lumeric::host::updater {

namespace {

// Empty text is not all digits, which makes empty numbers fail.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
}

bool ParseNumber(std::string_view text, uint64_t& number) {
  // "0" passes but "01" does not. from_chars fails on a value beyond uint64_t, such as a 20-digit
  // major.
  if (!AllDigits(text) || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// Identifiers of a pre-release or build part: non-empty, [0-9A-Za-z-].
bool SplitIdentifiers(std::string_view text, std::vector<std::string>& identifiers) {
  // Appends each identifier in turn. An empty piece fails, so "1.2.3-", "1.2.3+" and "a..b" are
  // refused.
  for (;;) {
    const size_t dot = text.find('.');
    const std::string_view identifier = text.substr(0, dot);
    if (identifier.empty() || !std::all_of(identifier.begin(), identifier.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
        })) {
      return false;
    }
    identifiers.emplace_back(identifier);
    if (dot == std::string_view::npos) return true;
    text.remove_prefix(dot + 1);
  }
}

// Numeric identifiers are ordered by length, then by text: "11" is longer than "2" and so ranks
// above it. This is only correct because parsing refuses leading zeros.
std::strong_ordering CompareIdentifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = AllDigits(a);
  const bool b_numeric = AllDigits(b);
  if (a_numeric && b_numeric) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below any alphanumeric one.
  if (a_numeric != b_numeric)
    return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  // Character-wise comparison, so "alpha" < "beta".
  return a.compare(b) <=> 0;
}

}  // namespace

Result<SemVer> ParseSemVer(std::string_view text) {
  const Status invalid(StatusCode::kInvalidArgument,
                       "`" + std::string(text) + "` is not a semantic version");
  SemVer version;
  std::string_view rest = text;
  // The build is split off first, so a '-' inside the build ("1.0.0+a-b") does not start a
  // pre-release. The build is validated, but only its raw text is kept.
  if (const size_t plus = rest.find('+'); plus != std::string_view::npos) {
    std::vector<std::string> build;
    if (!SplitIdentifiers(rest.substr(plus + 1), build)) return invalid;
    version.build = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
  }
  // Only the first '-' splits, so later hyphens stay inside identifiers: "1.0.0-x-y" has the
  // pre-release {"x-y"}.
  if (const size_t dash = rest.find('-'); dash != std::string_view::npos) {
    if (!SplitIdentifiers(rest.substr(dash + 1), version.prerelease)) return invalid;
    for (const std::string& identifier : version.prerelease) {
      // Numeric pre-release identifiers may not have leading zeros, so "1.2.3-01" is refused.
      if (AllDigits(identifier) && identifier.size() > 1 && identifier.front() == '0')
        return invalid;
    }
    rest = rest.substr(0, dash);
  }
  uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
  for (size_t i = 0; i < 3; ++i) {
    const size_t dot = rest.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return invalid;
    if (!ParseNumber(rest.substr(0, dot), *parts[i])) return invalid;
    rest = i < 2 ? rest.substr(dot + 1) : std::string_view();
  }
  return version;
}

std::strong_ordering Compare(const SemVer& a, const SemVer& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // A release ranks above its pre-releases: 1.0.0 against 1.0.0-rc.1 returns greater, and two
  // releases are equal here.
  if (a.prerelease.empty() || b.prerelease.empty()) {
    return b.prerelease.size() == a.prerelease.size()
               ? std::strong_ordering::equal
               : (a.prerelease.empty() ? std::strong_ordering::greater
                                       : std::strong_ordering::less);
  }
  const size_t common = std::min(a.prerelease.size(), b.prerelease.size());
  for (size_t i = 0; i < common; ++i) {
    if (auto order = CompareIdentifiers(a.prerelease[i], b.prerelease[i]); order != 0) return order;
  }
  // When every shared identifier matches, fewer identifiers rank lower, so "alpha" < "alpha.1".
  return a.prerelease.size() <=> b.prerelease.size();
}

}  // namespace lumeric::host::updater
