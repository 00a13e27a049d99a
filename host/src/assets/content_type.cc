/*
 * Picks a served file's content type: a table of leading-byte signatures first, then RIFF-framed
 * WebP, then a table of case-insensitive extensions, ending at "application/octet-stream".
 */
#include "assets/content_type.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lumeric::host::assets {

namespace {

struct Signature {
  std::string_view prefix;
  std::string_view type;
};

using namespace std::string_view_literals;

constexpr Signature kSignatures[] = {
    {"wOF2"sv, "font/woff2"},
    {"wOFF"sv, "font/woff"},
    {"\x89PNG\r\n\x1a\n"sv, "image/png"},
    {"\xFF\xD8\xFF"sv, "image/jpeg"},
    {"GIF87a"sv, "image/gif"},
    {"GIF89a"sv, "image/gif"},
    {"\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
};

struct Extension {
  std::string_view suffix;
  std::string_view type;
};

constexpr Extension kExtensions[] = {
    {".css", "text/css"},        {".csv", "text/csv"},
    {".html", "text/html"},      {".ico", "image/vnd.microsoft.icon"},
    {".js", "text/javascript"},  {".json", "application/json"},
    {".rtf", "application/rtf"}, {".svg", "image/svg+xml"},
    {".txt", "text/plain"},
};

// Only the path side is lowered, so every suffix in the table must be written in lower case;
// "/A.JS" matches ".js".
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// An empty result means no signature matched, and ContentType goes on to the extension.
std::string_view TypeFromBytes(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (bytes.starts_with(signature.prefix)) return signature.type;
  }
  // WebP needs "RIFF" at offset 0 and "WEBP" at offset 8, so at least 12 bytes.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
    return "image/webp";
  }
  return {};
}

}  // namespace

std::string_view ContentType(std::string_view path, std::string_view bytes) {
  // SVG paths go straight to the extension, so an .svg file is served as SVG even if its bytes
  // start like a PNG; any other path takes the byte answer over its name, so JPEG bytes in
  // "/photo.png" give "image/jpeg".
  if (!EndsWithIgnoringCase(path, ".svg")) {
    if (const std::string_view type = TypeFromBytes(bytes); !type.empty()) return type;
  }
  for (const Extension& extension : kExtensions) {
    if (EndsWithIgnoringCase(path, extension.suffix)) return extension.type;
  }
  return "application/octet-stream";
}

}  // namespace lumeric::host::assets
