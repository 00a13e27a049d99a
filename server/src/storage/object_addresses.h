// The public addresses of stored objects that records keep (`…/storage/v1/object/public/
// <bucket>/<path>`): which columns hold them, and which object an address names. Owns reading an
// address; never fetches one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeric::storage {

inline constexpr std::string_view kPublicObjectMarker = "/storage/v1/object/public/";

// A column whose values are addresses: a name ending in `_url`, or `_url_` and a suffix.
bool IsAddressColumn(std::string_view column);

struct ObjectKey {
  std::string bucket;
  std::string path;  // percent-decoded
};

// The object `address` names in this service's storage, whatever origin it was written with;
// nothing for an address of anything else or a path no object may have.
std::optional<ObjectKey> ObjectOfAddress(std::string_view address);

}  // namespace lumeric::storage
