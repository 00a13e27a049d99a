#include "documents/xml_text.h"

namespace lumeric::documents {

namespace {

// The length of the well-formed UTF-8 sequence at `at` whose code point XML allows; 0 when the
// byte there starts no such sequence.
size_t AllowedSequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return (lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r') ? 1 : 0;
  size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  const bool allowed = code_point >= smallest && code_point <= 0x10FFFF &&
                       !(code_point >= 0xD800 && code_point <= 0xDFFF) && code_point != 0xFFFE &&
                       code_point != 0xFFFF;
  return allowed ? length : 0;
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = AllowedSequenceLength(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    switch (text[at]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.append(text.substr(at, length));
    }
    at += length;
  }
}

std::string XmlAllowedText(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = AllowedSequenceLength(text, at);
    if (length > 0) out.append(text.substr(at, length));
    at += length == 0 ? 1 : length;
  }
  return out;
}

}  // namespace lumeric::documents
