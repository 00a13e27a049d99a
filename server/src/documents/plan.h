// A book's plan as exports show it: the outline tree and the planner's records, each record a
// title with labelled fields and records below it, and the Document made of them. Owns the tree
// building (the same as the outline screen's, so that nothing the author planned vanishes) and
// how records read in a document; reading the rows is the caller's.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "documents/document.h"

namespace lumeric::documents {

// A field as it is read: its label and its text (a '\n' inside breaks the line).
using PlanField = std::pair<std::string, std::string>;

struct PlanRecord {
  std::string title;
  std::vector<PlanField> fields{};
  std::vector<PlanRecord> children{};
};

// One heading of a plan document (an outline's root, or an area such as "Characters").
struct PlanChapter {
  std::string title;
  std::vector<PlanRecord> records{};
  std::vector<PlanField> fields{};  // shown before the records
};

struct OutlineItem {
  std::string id;
  std::optional<std::string> parent_id{};
  int order_index = 0;
  PlanRecord record;  // its title and fields; its children are filled by the tree
};

// The outline as a tree: children follow their parent, siblings in `order_index` order (ties
// keep their given order). An item is a root when it has no parent, its parent is not among
// `items`, or it lies on a cycle of parents; so every item appears exactly once.
std::vector<PlanRecord> OutlineTree(std::vector<OutlineItem> items);

// The document of `chapters` after `title_page`: each chapter opens with its title, then its
// fields, then its records as headings (three levels, deeper ones as level three) with their
// fields as "Label: text" paragraphs. Empty fields are left out; a chapter without records or
// fields says so.
Document PlanDocument(TitlePage title_page, std::vector<PlanChapter> chapters);

}  // namespace lumeric::documents
