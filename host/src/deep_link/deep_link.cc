/*
 * Applies the deep-link rule: exactly one argument, which must parse as a URI with Boost.URL and
 * have a scheme matching a listed one regardless of case. The argument is returned unchanged.
 */
#include "deep_link/deep_link.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/url/parse.hpp>

namespace lumeric::host::deep_link {

std::optional<std::string> LinkFromArguments(const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& schemes) {
  if (arguments.size() != 1) return std::nullopt;
  const auto url = boost::urls::parse_uri(arguments.front());
  if (!url) return std::nullopt;
  for (const std::string& scheme : schemes) {
    if (boost::algorithm::iequals(url->scheme(), scheme)) return arguments.front();
  }
  return std::nullopt;
}

}  // namespace lumeric::host::deep_link
