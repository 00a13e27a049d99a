// The content type of a served file: its leading bytes where they name a known kind (WOFF2,
// WOFF, PNG, JPEG, GIF, WebP, icon), otherwise its extension. Owns only that decision.
#pragma once

#include <string_view>

namespace lumeric::host::assets {

// `path` decides when the bytes do not: `.css`, `.csv`, `.html`, `.ico`, `.js`, `.json`, `.rtf`,
// `.svg`, `.txt`; anything else is "application/octet-stream". SVG files skip the byte test.
std::string_view ContentType(std::string_view path, std::string_view bytes);

}  // namespace lumeric::host::assets
