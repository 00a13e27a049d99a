/*
 * Reads a section's stored jsonb into a format and a content string, then flattens it to plain
 * text by parsing it into blocks with the documents library and joining their runs.
 */
#include "functions/section_content.h"

#include <boost/json/parse.hpp>

#include "documents/section_html.h"

namespace lumeric::functions {

namespace json = boost::json;

SectionContent ReadSectionContent(std::string_view stored) {
  SectionContent section;
  boost::system::error_code error;
  const json::value content = json::parse(stored, error);
  // Unparsable input gives an empty HTML section rather than an error.
  if (error) return section;
  if (content.is_string()) {
    section.content = content.get_string();
  } else if (const json::object* object = content.if_object()) {
    // html wins when both keys hold strings; a non-string html falls through to text, and an
    // object with neither keeps empty HTML content.
    if (const json::value* html = object->if_contains("html"); html && html->is_string()) {
      section.content = html->get_string();
    } else if (const json::value* text = object->if_contains("text"); text && text->is_string()) {
      section.format = documents::ContentFormat::kPlainText;
      section.content = text->get_string();
    }
  }
  return section;
}

std::string SectionPlainText(const SectionContent& content) {
  const auto blocks = content.format == documents::ContentFormat::kHtml
                          ? documents::BlocksFromHtml(content.content)
                          : documents::BlocksFromText(content.content);
  std::string text;
  for (const documents::Block& block : blocks) {
    // Blocks are joined by one blank line; the runs inside a block are concatenated with nothing
    // between them.
    if (!text.empty()) text += "\n\n";
    for (const documents::Run& run : block.runs) text += run.text;
  }
  return text;
}

}  // namespace lumeric::functions
