/*
 * Turns a public object address into its bucket and percent-decoded path, whatever origin it
 * carries. It finds the marker, drops any query or fragment, refuses encoded separators, decodes
 * the path and then holds it to the object-path rules.
 */
#include "storage/object_addresses.h"

#include <boost/url/decode_view.hpp>
#include <boost/url/pct_string_view.hpp>

#include "storage/object_path.h"

namespace lumeric::storage {

// Matches "image_url" and "image_url_small", but not "url" or "photo_urls".
bool IsAddressColumn(std::string_view column) {
  return column.ends_with("_url") || column.find("_url_") != std::string_view::npos;
}

std::optional<ObjectKey> ObjectOfAddress(std::string_view address) {
  const size_t marker = address.find(kPublicObjectMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  std::string_view rest = address.substr(marker + kPublicObjectMarker.size());
  // The query and fragment are cut before the split, so "?t=1" never becomes part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  // Encoded separators are checked before decoding; otherwise "%2F" would become a slash the
  // address never had. The bucket is the raw first segment.
  if (slash == std::string_view::npos || HasEncodedSeparator(rest)) return std::nullopt;
  auto encoded_path = boost::urls::make_pct_string_view(rest.substr(slash + 1));
  // A malformed percent escape fails here and yields nothing.
  if (!encoded_path) return std::nullopt;
  ObjectKey key{.bucket = std::string(rest.substr(0, slash)), .path = {}};
  encoded_path->decode({}, boost::urls::string_token::assign_to(key.path));
  // The decoded path must pass the same checks as an upload, so ".." or an empty segment yields
  // nothing.
  if (!ObjectPathSegments(key.path).ok()) return std::nullopt;
  return key;
}

}  // namespace lumeric::storage
