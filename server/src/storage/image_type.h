// Which raster image a file is, read from its leading bytes: the only types the storage buckets
// accept (PNG, JPEG, WebP, GIF). Owns the signatures; not what a bucket allows nor the declared
// type a client sent, which is never trusted.
#pragma once

#include <optional>
#include <string_view>

namespace lumeric::storage {

// The media type of `bytes` (`image/png`, `image/jpeg`, `image/webp`, `image/gif`), or nullopt
// for anything else, SVG and text included.
std::optional<std::string_view> SniffRasterImageType(std::string_view bytes);

}  // namespace lumeric::storage
