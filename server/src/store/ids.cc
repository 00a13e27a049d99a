/*
 * Makes random version-4 uuid text from 16 libsodium random bytes, forcing the version and variant
 * bits and writing 8-4-4-4-12 lower-case hex.
 */
#include "store/ids.h"

#include <sodium.h>

#include <array>

namespace lumeric::store {

std::string NewUuid() {
  // The function-local static runs sodium_init once, on the first call.
  static const bool initialised = sodium_init() >= 0;
  (void)initialised;
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give 32 hex digits plus 4 dashes, 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace lumeric::store
