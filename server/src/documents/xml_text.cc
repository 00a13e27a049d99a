#include "documents/xml_text.h"

#include "common/utf8_code_points.h"

namespace lumeric::documents {

namespace {

// The length of the well-formed UTF-8 sequence at `at` whose code point XML allows; 0 when the
// byte there starts no such sequence.
size_t AllowedSequenceLength(std::string_view text, size_t at) {
  uint32_t code_point = 0;
  const size_t length = DecodeUtf8(text, at, code_point);
  if (length == 0) return 0;
  if (length == 1) {
    return code_point >= 0x20 || code_point == '\t' || code_point == '\n' || code_point == '\r' ? 1
                                                                                                : 0;
  }
  // Overlong forms, surrogates and the two non-characters are not XML characters.
  const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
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
