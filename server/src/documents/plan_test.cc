/*
 * Checks the outline tree builder and the plan document builder. Tree turns the result of
 * OutlineTree into a list of titles, indented two spaces per level, so each case compares one flat
 * vector of strings. The document test flattens each block of the first chapter's first section
 * into a pair of heading level (0 for a paragraph) and the block's joined run text.
 */
#include "documents/plan.h"

#include <gtest/gtest.h>

namespace lumeric::documents {
namespace {

// Builds an item whose record title is its id, so the flattened tree shows ids. Order defaults to
// 0, so cases that ignore order get ties, which keep their given order.
OutlineItem Item(std::string id, std::optional<std::string> parent, int order = 0) {
  return OutlineItem{.id = id,
                     .parent_id = std::move(parent),
                     .order_index = order,
                     .record = {.title = id}};
}

// The tree as indented titles.
void Flatten(const std::vector<PlanRecord>& records, const std::string& indent,
             std::vector<std::string>& out) {
  for (const PlanRecord& record : records) {
    out.push_back(indent + record.title);
    // Each level of recursion adds two spaces, so a grandchild reads "    w".
    Flatten(record.children, indent + "  ", out);
  }
}

std::vector<std::string> Tree(std::vector<OutlineItem> items) {
  std::vector<std::string> out;
  Flatten(OutlineTree(std::move(items)), "", out);
  return out;
}

// Items are listed in an order unlike the tree, so the output order comes only from parents and
// order_index. Ties, such as c1 and c1b both at 1, keep their given order.
TEST(OutlineTreeTest, EveryItemAppearsOnceWhateverItsParents) {
  struct Case {
    const char* name;
    std::vector<OutlineItem> items;
    std::vector<std::string> tree;
  };
  // In the cycle case a and b are each other's parent, so both become roots, sorted with root by
  // order_index 0, 1, 2. under_a still hangs below a, because its own parent is not on the cycle.
  const std::vector<Case> cases = {
      {"siblings in order, ties as given",
       {Item("c2", "p", 2), Item("p", std::nullopt), Item("c1", "p", 1), Item("c1b", "p", 1)},
       {"p", "  c1", "  c1b", "  c2"}},
      {"a missing parent makes a root",
       {Item("a", std::nullopt, 1), Item("orphan", "gone", 0)},
       {"orphan", "a"}},
      {"an item that is its own parent is a root", {Item("self", "self")}, {"self"}},
      {"the members of a cycle are roots and keep their other children",
       {Item("a", "b", 0), Item("b", "a", 1), Item("under_a", "a"), Item("root", std::nullopt, 2)},
       {"a", "  under_a", "b", "root"}},
      {"a chain hanging off a cycle stays under it",
       {Item("x", "y"), Item("y", "x"), Item("z", "y"), Item("w", "z")},
       {"x", "y", "  z", "    w"}},
  };
  // The case name is streamed into the failure message, so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(Tree(c.items), c.tree) << c.name;
}

TEST(PlanDocumentTest, RecordsBecomeHeadingsWithTheirFieldsAndEmptyChaptersSaySo) {
  const Document document = PlanDocument(
      {.title = "Book", .subtitle = "Outline"},
      {{.title = "Part One",
        .records = {{.title = "Chapter 1",
                     .fields = {{"Summary", "It begins"}, {"Goal", ""}},
                     .children = {{.title = "Scene",
                                   .children = {{.title = "Beat", .children = {{.title = "Deep"}}}}}}}}},
       {.title = "Notes"}});
  ASSERT_EQ(document.chapters_after_parts.size(), 2u);
  const std::vector<Block>& blocks = document.chapters_after_parts[0].sections.at(0).blocks;
  std::vector<std::pair<int, std::string>> seen;
  for (const Block& block : blocks) {
    std::string text;
    for (const documents::Run& run : block.runs) text += run.text;
    // A non-heading block records level 0, so a field paragraph appears as {0, "Label: text"}.
    seen.emplace_back(block.kind == BlockKind::kHeading ? block.heading_level : 0, text);
  }
  // Goal is absent because its text is empty. Deep, a fourth-level record, gets heading level 3
  // just as Beat does.
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "Chapter 1"}, {0, "Summary: It begins"}, {2, "Scene"}, {3, "Beat"}, {3, "Deep"}};
  EXPECT_EQ(seen, expected);
  // Notes has neither records nor fields, so its only block is the placeholder paragraph.
  const auto& empty = document.chapters_after_parts[1].sections.at(0).blocks;
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].runs.at(0).text, "Nothing yet.");
}

}  // namespace
}  // namespace lumeric::documents
