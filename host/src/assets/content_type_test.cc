/*
 * Pins ContentType's order case by case: bytes win over a misleading extension, the extension
 * decides when bytes match nothing, SVG paths never look at bytes, and names outside the extension
 * table come back as plain bytes.
 */
#include "assets/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeric::host::assets {
namespace {

using namespace std::string_literals;

TEST(ContentTypeTest, LeadingBytesFirstThenExtension) {
  // The s suffix keeps embedded zero bytes, as in the icon bytes, inside the string instead of
  // ending it.
  const std::string png = "\x89PNG\r\n\x1a\n rest"s;
  const std::string jpeg = "\xFF\xD8\xFF\xE0 rest"s;
  const std::string icon = "\x00\x00\x01\x00\x01\x00"s;
  struct Case {
    const char* name;
    std::string path;
    std::string bytes;
    const char* expected;
  };
  // "icon by name only" and "empty css" show the extension deciding when bytes match no signature;
  // "extension only in a folder" shows that only the path's end counts, so "/assets.js/file" is
  // not JavaScript; ".xml" is absent from the extension table.
  const Case cases[] = {
      {"woff2", "/assets/inter-latin-400-normal.woff2", "wOF2\x00\x01"s, "font/woff2"},
      {"woff", "/assets/inter-latin-400-normal.woff", "wOFF\x00\x01"s, "font/woff"},
      {"png", "/og-default.png", png, "image/png"},
      {"jpeg named png", "/photo.png", jpeg, "image/jpeg"},
      {"png named txt", "/notes.txt", png, "image/png"},
      {"icon", "/favicon.ico", icon, "image/vnd.microsoft.icon"},
      {"icon by name only", "/favicon.ico", "not an icon", "image/vnd.microsoft.icon"},
      {"webp", "/blog-images/cover.webp", "RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"svg", "/favicon.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", "image/svg+xml"},
      {"svg skips bytes", "/placeholder.svg", png, "image/svg+xml"},
      {"css", "/assets/index-CjKYzQMM.css", "body{}", "text/css"},
      {"js", "/assets/index-Bko4FgZn.js", "export{}", "text/javascript"},
      {"upper-case extension", "/assets/A.JS", "export{}", "text/javascript"},
      {"html", "/index.html", "<!doctype html>", "text/html"},
      {"json", "/manifest.json", "{}", "application/json"},
      {"csv", "/words.csv", "a,b", "text/csv"},
      {"rtf", "/letter.rtf", "{\\rtf1}", "application/rtf"},
      {"txt", "/robots.txt", "User-agent: *", "text/plain"},
      {"empty css", "/empty.css", "", "text/css"},
      {"xml", "/sitemap.xml", "<?xml version='1.0'?>", "application/octet-stream"},
      {"no extension", "/_headers", "/*\n  X-Frame-Options: DENY", "application/octet-stream"},
      {"extension only in a folder", "/assets.js/file", "x", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContentType(c.path, c.bytes), c.expected) << c.name;
}

}  // namespace
}  // namespace lumeric::host::assets
