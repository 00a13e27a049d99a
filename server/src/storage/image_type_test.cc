/*
 * A table-driven check of SniffRasterImageType. It feeds real leading bytes of each accepted type,
 * then lookalikes that must be refused: markup, a RIFF file with another tag, truncated
 * signatures, a made-up GIF version, and empty input.
 */
#include "storage/image_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumeric::storage {
namespace {

using namespace std::string_literals;

TEST(ImageTypeTest, ReadsTheTypeFromTheBytes) {
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::string_view> expected;
  };
  // The s suffix keeps embedded zero bytes; a plain literal turned into std::string would be cut
  // at the first NUL.
  const std::vector<Case> cases = {
      {"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, "image/png"},
      {"jpeg (JFIF)", "\xff\xd8\xff\xe0\0\x10JFIF"s, "image/jpeg"},
      {"jpeg (Exif)",
       "\xff\xd8\xff\xe1\0\x10"
       "Exif"s,
       "image/jpeg"},
      {"gif87a", "GIF87a\x01\0\x01\0"s, "image/gif"},
      {"gif89a", "GIF89a\x01\0\x01\0"s, "image/gif"},
      {"webp", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"svg with a script", "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script>",
       std::nullopt},
      {"svg after an XML declaration", "<?xml version=\"1.0\"?><svg/>", std::nullopt},
      {"html", "<!doctype html><script>alert(1)</script>", std::nullopt},
      {"a RIFF file that is not WebP", "RIFF\x24\0\0\0WAVEfmt "s, std::nullopt},
      {"RIFF cut short", "RIFF\x24\0\0\0WE"s, std::nullopt},
      {"png signature cut short", "\x89PNG\r\n", std::nullopt},
      {"a gif version that does not exist", "GIF88a", std::nullopt},
      {"text claiming to be an image", "image/png", std::nullopt},
      {"pdf", "%PDF-1.7", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    // c.name labels each failure, so a single loop can still show which case broke.
    EXPECT_EQ(SniffRasterImageType(c.bytes), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::storage
