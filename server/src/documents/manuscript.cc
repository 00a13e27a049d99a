/*
 * Builds a Document from database rows. BuildDocument sorts parts, chapters and sections by
 * order_index and groups sections by chapter id. Each chapter is then built by chapter_of, which
 * parses the content, drops sections without text and chooses titles and scene breaks. Chapters go
 * into their part by id, or after the parts. Empty parts are erased only at the end, so the
 * indexes stored in part_index stay valid while chapters are placed.
 */
#include "documents/manuscript.h"

#include <algorithm>
#include <map>
#include <regex>

#include "documents/section_html.h"

namespace lumeric::documents {

namespace {

template <typename Row>
void SortByOrder(std::vector<Row>& rows) {
  // The sort is stable, so rows with equal order_index keep their input order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.order_index < b.order_index; });
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The name the editor gives a new section ("Section 3"): a placeholder, not a subheading.
bool IsDefaultSectionTitle(const std::string& title) {
  // regex_match must cover the whole title and is case-sensitive: "Section 3" matches, "Section 3
  // draft" and "section 3" do not.
  static const std::regex kDefault(R"(\s*Section\s+\d+\s*)");
  return std::regex_match(title, kDefault);
}

// Whitespace-only runs count as no text, so `<p> </p>` is an empty section.
bool HasText(const std::vector<Block>& blocks) {
  return std::any_of(blocks.begin(), blocks.end(), [](const Block& block) {
    return std::any_of(block.runs.begin(), block.runs.end(),
                       [](const Run& run) { return !IsBlank(run.text); });
  });
}

}  // namespace

Document BuildDocument(Manuscript manuscript) {
  SortByOrder(manuscript.parts);
  SortByOrder(manuscript.chapters);
  SortByOrder(manuscript.sections);

  // These pointers into manuscript.sections stay valid because that vector is not touched after
  // sorting. Sections whose chapter_id names no chapter are never looked up and drop out.
  std::map<std::string, std::vector<const ManuscriptSection*>> sections_of;
  for (const ManuscriptSection& section : manuscript.sections) {
    sections_of[section.chapter_id].push_back(&section);
  }
  auto chapter_of = [&](const ManuscriptChapter& row) {
    Chapter chapter{.title = row.title};
    for (const ManuscriptSection* section : sections_of[row.id]) {
      Section made;
      made.blocks = section->format == ContentFormat::kHtml ? BlocksFromHtml(section->content)
                                                            : BlocksFromText(section->content);
      if (!HasText(made.blocks)) continue;
      if (!IsBlank(section->title) && section->title != row.title &&
          !IsDefaultSectionTitle(section->title)) {
        made.title = section->title;
      }
      // A section opens with a scene break only when it has no shown title and an earlier section
      // of the same chapter was kept. The first kept section never gets one.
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
    // The index is recorded before push_back, so it names this part's slot.
    part_index.emplace(part.id, document.parts.size());
    document.parts.push_back({.title = part.title});
  }
  for (const ManuscriptChapter& row : manuscript.chapters) {
    Chapter chapter = chapter_of(row);
    if (chapter.sections.empty()) continue;
    // A missing or unknown part_id sends the chapter after the parts.
    const auto part = row.part_id ? part_index.find(*row.part_id) : part_index.end();
    if (part == part_index.end()) {
      document.chapters_after_parts.push_back(std::move(chapter));
    } else {
      document.parts[part->second].chapters.push_back(std::move(chapter));
    }
  }
  std::erase_if(document.parts, [](const Part& part) { return part.chapters.empty(); });
  return document;
}

}  // namespace lumeric::documents
