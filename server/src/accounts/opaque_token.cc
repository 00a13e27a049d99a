/*
 * Makes refresh and link tokens from 32 random bytes as base64url, and reduces a token to its
 * SHA-256 hex digest for storage and lookup.
 */
#include "accounts/opaque_token.h"

#include <sodium.h>

#include <array>

#include "auth/base64url.h"
#include "common/sha256.h"

namespace lumeric::accounts {

std::string NewOpaqueToken() {
  static const bool initialised = sodium_init() >= 0;
  (void)initialised;
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return auth::Base64UrlEncode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TokenHash(std::string_view token) { return Sha256Hex(token); }

}  // namespace lumeric::accounts
