// Unpadded base64url (RFC 4648 §5 without `=`), the encoding of JWT segments and of the random
// strings the server hands out. Only the canonical form decodes: padding, the standard alphabet
// and stray bits are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumeric::auth {

std::string Base64UrlEncode(std::string_view bytes);

// The decoded bytes, or nullopt when `text` is not canonical unpadded base64url.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace lumeric::auth
