/*
 * Matches leading bytes against kSignatures, and the first entry that fits wins. Each entry needs
 * its prefix to match and, where a tag is set, that tag at a fixed offset.
 */
#include "storage/image_type.h"

namespace lumeric::storage {

namespace {

struct Signature {
  std::string_view media_type;
  std::string_view prefix;
  // WebP is a RIFF container: `RIFF`, four bytes of length, then `WEBP` at this offset.
  std::string_view tag{};
  size_t tag_offset = 0;
};

using namespace std::string_view_literals;

constexpr Signature kSignatures[] = {
    {"image/png", "\x89PNG\r\n\x1a\n"sv},
    {"image/jpeg", "\xff\xd8\xff"sv},
    {"image/gif", "GIF87a"sv},
    {"image/gif", "GIF89a"sv},
    {"image/webp", "RIFF"sv, "WEBP"sv, 8},
};

}  // namespace

std::optional<std::string_view> SniffRasterImageType(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (!bytes.starts_with(signature.prefix)) continue;
    // For WebP the prefix is RIFF and WEBP must sit at offset 8, so at least 12 bytes are needed.
    // A shorter RIFF file, or one with another tag, falls through to the next entry.
    const bool tagged = signature.tag.empty() ||
                        (bytes.size() >= signature.tag_offset + signature.tag.size() &&
                         bytes.substr(signature.tag_offset, signature.tag.size()) == signature.tag);
    if (tagged) return signature.media_type;
  }
  return std::nullopt;
}

}  // namespace lumeric::storage
