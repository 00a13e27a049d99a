// The random strings the accounts service hands out (refresh tokens, e-mailed link tokens) and
// the one-way form it stores instead, so a copy of the database signs nobody in. Owns neither
// their lifetime nor their storage.
#pragma once

#include <string>
#include <string_view>

namespace lumeric::accounts {

// 256 random bits as unpadded base64url (43 characters).
std::string NewOpaqueToken();

// SHA-256 of `token` as lower-case hex: what the database keeps and looks tokens up by.
std::string TokenHash(std::string_view token);

}  // namespace lumeric::accounts
