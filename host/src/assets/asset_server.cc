/*
 * Maps a request path to a table entry and turns that entry into a response: ResolveAsset decodes
 * the path and tries three spellings before falling back to the index page, and ServeAsset
 * decompresses the entry and picks its content type from the path and bytes.
 */
#include "assets/asset_server.h"

#include <string>

#include "assets/content_type.h"
#include "logging/debug_log.h"

namespace lumeric::host::assets {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed escape stays as it was.
std::string PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the '%'; a '%' too near the end, or one followed by a
    // non-hex digit as in "%zz", is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

}  // namespace

const AssetEntry* ResolveAsset(const AssetTable& table, std::string_view request_path) {
  // The trailing '/' is cut before decoding, so "/docs/" and "/docs" resolve alike.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = PercentDecode(request_path);
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";

  // For "docs" the tries are "/docs", "/docs.html" and "/docs/index.html", in that order; the
  // first hit wins.
  const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html"};
  for (const std::string& candidate : candidates) {
    if (const AssetEntry* entry = table.Find(candidate); entry != nullptr) {
      // Comparing addresses tells whether a fallback spelling was the hit, the only case logged.
      if (&candidate != &candidates[0]) DebugLog("asset " + path + " served from " + candidate);
      return entry;
    }
  }
  DebugLog("asset " + path + " not found; serving /index.html");
  return table.Find("/index.html");
}

platform::SchemeResponse ServeAsset(const AssetTable& table, std::string_view request_path) {
  // The dereference relies on every created table holding "/index.html", the final fallback.
  const AssetEntry& entry = *ResolveAsset(table, request_path);
  Result<std::string> bytes = AssetTable::Read(entry);
  if (!bytes.ok())
    return {.status = 500, .content_type = "text/plain", .body = bytes.error().message()};
  const std::string_view type = ContentType(entry.path, *bytes);
  return {.status = 200, .content_type = std::string(type), .body = std::move(bytes).value()};
}

}  // namespace lumeric::host::assets
