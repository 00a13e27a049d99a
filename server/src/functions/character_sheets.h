// The character sheets of a book: which characters a book has once its own rows and its series'
// characters are merged (the list its characters section shows), and a sheet per chosen one with
// its fields, its relationships and its groups. Plain values in and out; reading the rows is
// functions/export_plan.cc's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "documents/plan.h"

namespace lumeric::functions {

// A row of book_characters or series_characters: its name as the record's title, then its
// labelled fields.
struct CharacterRow {
  std::string id;
  std::optional<std::string> series_character_id{};  // of a book row that copies one
  documents::PlanRecord record;
};

// A book's link to a series character (book_series_character_overrides).
struct SeriesLink {
  std::string series_character_id;
  bool on_stage = true;
  std::optional<std::string> book_notes{};
};

struct BookCast {
  bool in_series = false;
  std::vector<CharacterRow> book_rows{};
  std::vector<SeriesLink> links{};
  std::vector<CharacterRow> series_rows{};  // the series characters the links and copies name
};

// One character of the merged list.
struct CastMember {
  std::optional<std::string> book_row_id{};          // its book row (a copy or book-only)
  std::optional<std::string> series_character_id{};  // for a series character
  documents::PlanRecord record;
};

// The merged list: without a series every book row as it is; in a series first the series
// characters on stage (under their book copy when there is one, with the book's notes), then the
// copies whose series character is not on stage (with the series character's fields, their own
// when it is gone), then the book-only rows, none of them hidden for sharing a series
// character's name.
std::vector<CastMember> MergedCast(const BookCast& cast);

struct CharacterRelationship {
  std::string character_a;  // book rows
  std::string character_b;
  std::string type;
  std::string status;
  std::optional<std::string> strength{};
  std::optional<std::string> notes{};
};

struct GroupMembership {
  std::string character_id;  // a book row
  std::string group;
};

// One chapter per member of `cast` that `selected` names by its book row's or its series
// character's id (every member when there is no selection), ordered by name ignoring case: its
// fields, then its relationships in the book ("Ally: Mira (active, 4/5)"), then its groups.
std::vector<documents::PlanChapter> CharacterSheets(
    const std::vector<CastMember>& cast, const std::vector<CharacterRelationship>& relationships,
    const std::vector<GroupMembership>& memberships,
    const std::optional<std::vector<std::string>>& selected);

}  // namespace lumeric::functions
