#include "documents/manuscript.h"

#include <algorithm>
#include <map>

#include "documents/section_html.h"

namespace lumeric::documents {

namespace {

template <typename Row>
void SortByOrder(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.order_index < b.order_index; });
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

Document BuildDocument(Manuscript manuscript) {
  SortByOrder(manuscript.parts);
  SortByOrder(manuscript.chapters);
  SortByOrder(manuscript.sections);

  std::map<std::string, std::vector<const ManuscriptSection*>> sections_of;
  for (const ManuscriptSection& section : manuscript.sections) {
    sections_of[section.chapter_id].push_back(&section);
  }
  auto chapter_of = [&](const ManuscriptChapter& row) {
    Chapter chapter{.title = row.title};
    for (const ManuscriptSection* section : sections_of[row.id]) {
      Section made;
      if (!IsBlank(section->title) && section->title != row.title) made.title = section->title;
      made.blocks = section->format == ContentFormat::kHtml ? BlocksFromHtml(section->content)
                                                            : BlocksFromText(section->content);
      if (made.title.empty() && !chapter.sections.empty()) {
        made.blocks.insert(made.blocks.begin(), Block{.kind = BlockKind::kSceneBreak});
      }
      chapter.sections.push_back(std::move(made));
    }
    return chapter;
  };

  Document document{.title_page = std::move(manuscript.title_page)};
  std::map<std::string, size_t> part_index;
  for (const ManuscriptPart& part : manuscript.parts) {
    part_index.emplace(part.id, document.parts.size());
    document.parts.push_back({.title = part.title});
  }
  for (const ManuscriptChapter& row : manuscript.chapters) {
    const auto part = row.part_id ? part_index.find(*row.part_id) : part_index.end();
    if (part == part_index.end()) {
      document.chapters_outside_parts.push_back(chapter_of(row));
    } else {
      document.parts[part->second].chapters.push_back(chapter_of(row));
    }
  }
  return document;
}

}  // namespace lumeric::documents
