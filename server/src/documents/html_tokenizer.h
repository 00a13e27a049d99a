// A tolerant tokenizer for the HTML the section editor stores: start and end tags with their
// attributes, and text with character references decoded. Never fails; markup it cannot read
// becomes text or is skipped. Knows nothing of what tags mean (section_html.h does).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeric::documents {

enum class HtmlTokenKind { kText, kStartTag, kEndTag };

struct HtmlToken {
  HtmlTokenKind kind = HtmlTokenKind::kText;
  std::string text{};  // decoded text for kText; the lower-case tag name otherwise
  std::vector<std::pair<std::string, std::string>> attributes{};  // lower-case names, decoded
  bool self_closing = false;

  bool operator==(const HtmlToken&) const = default;
};

// The tokens of `html` in order. Comments, doctypes and processing instructions are dropped, as
// is the content of script and style elements.
std::vector<HtmlToken> TokenizeHtml(std::string_view html);

// `text` with character references (`&amp;`, `&#233;`, `&#x1F600;`, a common named set) decoded
// to UTF-8; an unknown or malformed reference stays as written, a numeric one outside Unicode
// becomes U+FFFD.
std::string DecodeCharacterReferences(std::string_view text);

// `text` with ASCII letters lower-cased, as HTML compares tag, attribute and CSS names.
std::string AsciiLowercase(std::string_view text);

}  // namespace lumeric::documents
