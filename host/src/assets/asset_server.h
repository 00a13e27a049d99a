// Answers requests of the private origin from the file table: the path rules and fallbacks that
// let every client route load the page, decompression and the content type. Owns no state; the
// platform backend calls it for each request of its scheme.
#pragma once

#include <string_view>

#include "assets/asset_table.h"
#include "platform/engine.h"

namespace lumeric::host::assets {

// The table's entry for a request path as sent (percent-escapes kept): one trailing '/' removed,
// escapes decoded, the leading '/' removed, empty meaning "index.html"; then that path, the path
// with ".html", the path with "/index.html", and finally "/index.html" itself. Never null for a
// table made by AssetTable::Create.
const AssetEntry* ResolveAsset(const AssetTable& table, std::string_view request_path);

// Status 200 with the decompressed file and its content type; 500 when the stored file is
// damaged. No content-security header is added.
platform::SchemeResponse ServeAsset(const AssetTable& table, std::string_view request_path);

}  // namespace lumeric::host::assets
