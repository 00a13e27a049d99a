/*
 * Builds a tree of plan records from flat outline items, and turns plan chapters into a Document
 * of headings and labelled fields. OutlineTree sorts items by order_index and links each one to
 * its parent by id. Items whose parent is absent, or which lie on a parent cycle, go to the top
 * level; each record is then moved into its place in the tree. PlanDocument gives each chapter one
 * section: its fields first, then each record as a heading with its fields, and its children's
 * headings one level deeper, capped at 3.
 */
#include "documents/plan.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumeric::documents {

namespace {

// The indexes of the items on a cycle of parents.
std::set<size_t> OnCycles(const std::vector<OutlineItem>& items,
                          const std::map<std::string, size_t>& index_of) {
  std::set<size_t> on_cycle;
  // 0 unvisited, 1 on the current walk, 2 done.
  std::vector<int> state(items.size(), 0);
  // Each start walks up its parents until it meets an item already seen. Marking the whole walk
  // done afterwards means each item is walked at most once over all starts.
  for (size_t start = 0; start < items.size(); ++start) {
    std::vector<size_t> walk;
    size_t at = start;
    while (state[at] == 0) {
      state[at] = 1;
      walk.push_back(at);
      const auto& parent = items[at].parent_id;
      const auto found = parent ? index_of.find(*parent) : index_of.end();
      if (found == index_of.end()) break;
      at = found->second;
    }
    // For example, if A's parent is B and B's parent is A, the walk from A visits A, then B, then
    // returns to A, so both are inserted.
    if (state[at] == 1) {
      // The walk came back to one of its own items: from there on it is a cycle.
      for (auto member = std::find(walk.begin(), walk.end(), at); member != walk.end(); ++member) {
        on_cycle.insert(*member);
      }
    }
    for (size_t visited : walk) state[visited] = 2;
  }
  return on_cycle;
}

// Moves each record out of items, so it must be reached once per index. OutlineTree puts each
// index in exactly one list, either roots or one parent's children.
PlanRecord Subtree(std::vector<OutlineItem>& items, const std::vector<std::vector<size_t>>& children,
                   size_t at) {
  PlanRecord record = std::move(items[at].record);
  for (size_t child : children[at]) record.children.push_back(Subtree(items, children, child));
  return record;
}

Run Plain(std::string text) { return Run{.text = std::move(text)}; }

void AddFields(const std::vector<PlanField>& fields, std::vector<Block>& blocks) {
  for (const auto& [label, text] : fields) {
    // A field with empty text adds no block; any other becomes a bold "label: " run followed by
    // the text.
    if (text.empty()) continue;
    blocks.push_back(Block{.runs = {Run{.text = label + ": ", .style = {.bold = true}},
                                    Plain(text)}});
  }
}

void AddRecord(const PlanRecord& record, int level, std::vector<Block>& blocks) {
  blocks.push_back(
      Block{.kind = BlockKind::kHeading, .heading_level = level, .runs = {Plain(record.title)}});
  AddFields(record.fields, blocks);
  for (const PlanRecord& child : record.children) {
    // Levels go 1, 2, 3 and then stay at 3 for any deeper record.
    AddRecord(child, std::min(level + 1, 3), blocks);
  }
}

}  // namespace

std::vector<PlanRecord> OutlineTree(std::vector<OutlineItem> items) {
  // The sort is stable, so items with equal order_index keep their input order, and the roots and
  // children lists below follow the same order.
  std::stable_sort(items.begin(), items.end(), [](const OutlineItem& a, const OutlineItem& b) {
    return a.order_index < b.order_index;
  });
  std::map<std::string, size_t> index_of;
  // emplace keeps the first index for an id, so when ids repeat, children attach to the
  // earliest-sorted item.
  for (size_t i = 0; i < items.size(); ++i) index_of.emplace(items[i].id, i);
  const std::set<size_t> on_cycle = OnCycles(items, index_of);
  std::vector<size_t> roots;
  std::vector<std::vector<size_t>> children(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& parent = items[i].parent_id;
    const auto found = parent ? index_of.find(*parent) : index_of.end();
    // Cycle members become roots so that Subtree's recursion ends and none of them is dropped.
    if (found == index_of.end() || on_cycle.contains(i)) {
      roots.push_back(i);
    } else {
      children[found->second].push_back(i);
    }
  }
  std::vector<PlanRecord> tree;
  for (size_t root : roots) tree.push_back(Subtree(items, children, root));
  return tree;
}

Document PlanDocument(TitlePage title_page, std::vector<PlanChapter> chapters) {
  Document document{.title_page = std::move(title_page)};
  for (PlanChapter& chapter : chapters) {
    Section section;
    AddFields(chapter.fields, section.blocks);
    for (const PlanRecord& record : chapter.records) AddRecord(record, 1, section.blocks);
    // An empty chapter still gets a paragraph, so its section always has a block.
    if (section.blocks.empty()) section.blocks.push_back(Block{.runs = {Plain("Nothing yet.")}});
    document.chapters_after_parts.push_back(
        Chapter{.title = std::move(chapter.title), .sections = {std::move(section)}});
  }
  return document;
}

}  // namespace lumeric::documents
