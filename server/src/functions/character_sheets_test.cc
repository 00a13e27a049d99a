/*
 * Tests MergedCast with a table of casts, each rendered as "name [book row|series id]" lines with
 * '-' for a missing id. Tests CharacterSheets with one cast made of a book-only row, a copy and a
 * series character without a copy. The expectations spell out the merge order, the ids each member
 * carries, and how relationships, groups and selections shape the chapters.
 */
#include "functions/character_sheets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumeric::functions {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Adds a Role field only when a role is given; `series` makes the row a copy of that series
// character.
CharacterRow Row(std::string id, std::string name, std::optional<std::string> series = {},
                 std::string role = "") {
  CharacterRow row{.id = std::move(id),
                   .series_character_id = std::move(series),
                   .record = {.title = std::move(name)}};
  if (!role.empty()) row.record.fields.emplace_back("Role", role);
  return row;
}

// The merged list as "name [book row|series id]" lines.
std::vector<std::string> Listed(const BookCast& cast) {
  std::vector<std::string> out;
  for (const CastMember& member : MergedCast(cast)) {
    out.push_back(member.record.title + " [" + member.book_row_id.value_or("-") + "|" +
                  member.series_character_id.value_or("-") + "]");
  }
  return out;
}

TEST(MergedCastTest, ListsEveryCharacterOfTheBookOnce) {
  struct Case {
    const char* name;
    BookCast cast;
    std::vector<std::string> listed;
  };
  // Each case names the rule it checks. In the last one the book-only " mira " is still listed
  // after the series character "Mira", because names are never compared.
  const std::vector<Case> cases = {
      {"without a series, every row as it is, copies too",
       {.in_series = false, .book_rows = {Row("b1", "Ann"), Row("b2", "Copy", "s1")}},
       {"Ann [b1|-]", "Copy [b2|-]"}},
      {"on stage without a copy: the series character under its own id",
       {.in_series = true,
        .links = {{.series_character_id = "s1"}},
        .series_rows = {Row("s1", "Mira")}},
       {"Mira [-|s1]"}},
      {"on stage with a copy: once, under the copy, with the series fields",
       {.in_series = true,
        .book_rows = {Row("b1", "Old name", "s1")},
        .links = {{.series_character_id = "s1"}},
        .series_rows = {Row("s1", "Mira")}},
       {"Mira [b1|s1]"}},
      {"taken off stage while a copy stays: still listed, from the copy's series character",
       {.in_series = true,
        .book_rows = {Row("b1", "Old name", "s1")},
        .links = {{.series_character_id = "s1", .on_stage = false}},
        .series_rows = {Row("s1", "Mira")}},
       {"Mira [b1|s1]"}},
      {"off stage without a copy: not in the book",
       {.in_series = true,
        .links = {{.series_character_id = "s1", .on_stage = false}},
        .series_rows = {Row("s1", "Mira")}},
       {}},
      {"a copy whose series character is gone keeps its own fields",
       {.in_series = true, .book_rows = {Row("b1", "Kept", "s9")}},
       {"Kept [b1|s9]"}},
      {"a book-only character named like a series character is shown",
       {.in_series = true,
        .book_rows = {Row("b1", " mira ")},
        .links = {{.series_character_id = "s1"}},
        .series_rows = {Row("s1", "Mira")}},
       {"Mira [-|s1]", " mira  [b1|-]"}},
  };
  // The case name labels any failure.
  for (const Case& c : cases) EXPECT_EQ(Listed(c.cast), c.listed) << c.name;
}

// The book's notes follow the series character's own fields rather than replacing them.
TEST(MergedCastTest, KeepsTheBooksNotesOnASeriesCharacter) {
  const BookCast cast{.in_series = true,
                      .links = {{.series_character_id = "s1", .book_notes = "Limps here"}},
                      .series_rows = {Row("s1", "Mira", std::nullopt, "Mentor")}};
  const auto merged = MergedCast(cast);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_THAT(merged[0].record.fields,
              ElementsAre(Pair("Role", "Mentor"), Pair("Notes for this book", "Limps here")));
}

TEST(CharacterSheetsTest, ASheetPerChosenCharacterByNameWithRelationshipsAndGroups) {
  // b1 is book-only, b2 copies s2, and s3 is on stage without a book row.
  const std::vector<CastMember> cast = {
      {.book_row_id = "b1", .record = {.title = "zed"}},
      {.book_row_id = "b2", .series_character_id = "s2", .record = {.title = "Mira"}},
      {.series_character_id = "s3", .record = {.title = "Aldo"}},
  };
  // The third relationship names "gone", which is not in the cast, so it appears on neither sheet.
  const std::vector<CharacterRelationship> relationships = {
      {.character_a = "b1",
       .character_b = "b2",
       .type = "mentor",
       .status = "active",
       .strength = "4",
       .notes = "Since the war"},
      {.character_a = "b1", .character_b = "b2", .type = "rival", .status = "past"},
      {.character_a = "b1", .character_b = "gone", .type = "ally", .status = "active"},
  };
  // Groups are listed in this input order, joined by commas.
  const std::vector<GroupMembership> memberships = {{.character_id = "b2", .group = "Guild"},
                                                    {.character_id = "b2", .group = "Family"}};

  const auto all = CharacterSheets(cast, relationships, memberships, std::nullopt);
  ASSERT_EQ(all.size(), 3u);
  // Sheets are sorted ignoring case: "aldo" < "mira" < "zed".
  EXPECT_EQ(all[0].title, "Aldo");
  // With no book row, Aldo gets no relationship or group fields.
  EXPECT_THAT(all[0].fields, ElementsAre(Pair("Series character", "Yes")));
  EXPECT_EQ(all[1].title, "Mira");
  // Mira's lines name zed, the other end of each relationship.
  EXPECT_THAT(all[1].fields,
              ElementsAre(Pair("Series character", "Yes"),
                          Pair("Relationships in this book",
                               "Mentor: zed (active, 4/5) — Since the war\nRival: zed (past)"),
                          Pair("Groups", "Guild, Family")));
  EXPECT_EQ(all[2].title, "zed");
  // zed has no groups but still gets an empty Groups field, and no series marker.
  EXPECT_THAT(all[2].fields,
              ElementsAre(Pair("Relationships in this book",
                               "Mentor: Mira (active, 4/5) — Since the war\nRival: Mira (past)"),
                          Pair("Groups", "")));

  struct Case {
    const char* name;
    std::vector<std::string> selected;
    std::vector<std::string> titles;
  };
  // s2 selects the copy through its series id; ids matching nothing are ignored; an empty
  // selection gives no sheets.
  const std::vector<Case> cases = {
      {"a book row's id", {"b1"}, {"zed"}},
      {"a copy chosen by its series character's id", {"s2"}, {"Mira"}},
      {"a series character without a copy", {"s3"}, {"Aldo"}},
      {"ids of nothing are ignored", {"elsewhere", "b2"}, {"Mira"}},
      {"an empty choice", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> titles;
    for (const auto& sheet : CharacterSheets(cast, relationships, memberships, c.selected)) {
      titles.push_back(sheet.title);
    }
    EXPECT_EQ(titles, c.titles) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::functions
