#include "common/json_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace lumeric {

std::size_t NextJsonSpecial(std::string_view text, std::size_t from) {
  // Eight bytes at a time: a byte below 0x20, or equal to `"` or `\`, sets the top bit of its
  // lane. Borrows can only flag lanes above a flagged one, so the lowest flag is exact.
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const auto zero_lanes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const uint64_t flags = ((word - kOnes * 0x20) & ~word & kHighs) |
                           zero_lanes(word ^ (kOnes * '"')) | zero_lanes(word ^ (kOnes * '\\'));
    if (flags != 0) return i + static_cast<std::size_t>(std::countr_zero(flags) / 8);
  }
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == '"' || byte == '\\') return i;
  }
  return i;
}

void AppendJsonString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = NextJsonSpecial(text, 0); i < text.size();
       i = NextJsonSpecial(text, plain_from)) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Section text is mostly plain: copy each run between escapes in one piece.
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
  }
  out.append(text, plain_from, text.size() - plain_from);
  out += '"';
}

}  // namespace lumeric
