// A book's manuscript as its rows come from the database, and the Document made of it in reading
// order, the order of the editor's tree: the parts in order with their chapters, then the
// chapters outside any part, sections in order. Owns that order and which titles a reader sees; reading the rows is the caller's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "documents/document.h"

namespace lumeric::documents {

struct ManuscriptPart {
  std::string id;
  std::string title;
  int order_index = 0;
};

struct ManuscriptChapter {
  std::string id;
  std::optional<std::string> part_id{};
  std::string title;
  int order_index = 0;
};

enum class ContentFormat { kHtml, kPlainText };

struct ManuscriptSection {
  std::string chapter_id;
  std::string title;
  int order_index = 0;
  ContentFormat format = ContentFormat::kHtml;
  std::string content{};
};

struct Manuscript {
  TitlePage title_page;
  std::vector<ManuscriptPart> parts{};
  std::vector<ManuscriptChapter> chapters{};
  std::vector<ManuscriptSection> sections{};
};

// The document of `manuscript`. Rows sort by `order_index`, ties keeping their given order; a
// chapter whose part is missing counts as outside any part; a section of a missing chapter is
// left out, and so are sections without text and the chapters and parts left with none. A
// section's title is shown unless blank, equal to its chapter's or the editor's default name
// ("Section 2"); a later section without a shown title opens with a scene break.
Document BuildDocument(Manuscript manuscript);

}  // namespace lumeric::documents
