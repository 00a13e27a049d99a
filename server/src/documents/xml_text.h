// Text made safe for an XML document: markup characters escaped, and whatever XML 1.0 cannot
// carry (control characters, U+FFFE/U+FFFF, broken UTF-8) dropped, so a word processor always
// opens what we write. Owns no document structure.
#pragma once

#include <string>
#include <string_view>

namespace lumeric::documents {

// Appends `text`, escaped for element content and attribute values alike.
void AppendXmlText(std::string& out, std::string_view text);

// `text` with the characters XML 1.0 does not allow dropped, nothing escaped.
std::string XmlAllowedText(std::string_view text);

}  // namespace lumeric::documents
