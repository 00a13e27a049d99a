// A section's stored content (its `content` jsonb) as the documents library reads it: `{html}`,
// `{text}` (older sections) or a bare string of HTML.
#pragma once

#include <string>
#include <string_view>

#include "documents/manuscript.h"

namespace lumeric::functions {

struct SectionContent {
  documents::ContentFormat format = documents::ContentFormat::kHtml;
  std::string content;  // empty when the stored value holds neither
};

SectionContent ReadSectionContent(std::string_view stored);

// The content's text without markup: blocks separated by blank lines.
std::string SectionPlainText(const SectionContent& content);

}  // namespace lumeric::functions
