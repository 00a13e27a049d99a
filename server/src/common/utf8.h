// UTF-8 well-formedness for bytes that came from outside (query strings, request bodies, headers)
// before they reach JSON output or the database. Only checks; it never repairs or transcodes, and
// it knows nothing of where the bytes came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lumeric {

// True when `text` is well-formed UTF-8 as Unicode's Table 3-7 defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no truncated sequence. The empty text and U+0000 are valid.
inline bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Prose is mostly ASCII: skip it eight bytes at a time.
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    uint64_t word = 0;
    if (i + sizeof word <= text.size() &&
        (std::memcpy(&word, text.data() + i, sizeof word), (word & kHighBits) == 0)) {
      i += sizeof word;
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The second byte's range is what rules out overlong forms (E0, F0), surrogates (ED) and
    // code points above U+10FFFF (F4); later bytes are always 80..BF.
    std::size_t length = 0;
    unsigned char second_min = 0x80;
    unsigned char second_max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3;
      second_min = 0xA0;
    } else if (lead == 0xED) {
      length = 3;
      second_max = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
      length = 3;
    } else if (lead == 0xF0) {
      length = 4;
      second_min = 0x90;
    } else if (lead == 0xF4) {
      length = 4;
      second_max = 0x8F;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      length = 4;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < second_min || second > second_max) return false;
    for (std::size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace lumeric
