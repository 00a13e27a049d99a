/*
 * Builds a book's merged cast and its character-sheet chapters from plain values, with no database
 * access. MergedCast decides which characters a book shows and under which ids. CharacterSheets
 * joins relationship and group rows to that list by book row id, filters it by the selection and
 * sorts it by name. Relationships and groups can attach only to members with a book row, so a
 * series character on stage without a book copy gets its fields alone.
 */
#include "functions/character_sheets.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace lumeric::functions {

namespace {

// Folds case byte by byte; passing each byte through unsigned char keeps bytes above 127 valid
// arguments for std::tolower.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The relationship type as the form shows it: its first letter capitalised.
std::string Capitalised(std::string text) {
  // Changes only the first byte, e.g. "mentor" becomes "Mentor"; an empty type stays empty.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Linear search that returns the first row with the id, or null.
const CharacterRow* Find(const std::vector<CharacterRow>& rows, const std::string& id) {
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](const CharacterRow& row) { return row.id == id; });
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace

std::vector<CastMember> MergedCast(const BookCast& cast) {
  std::vector<CastMember> merged;
  // Without a series, copies are listed as plain book rows with no series id.
  if (!cast.in_series) {
    for (const CharacterRow& row : cast.book_rows) {
      merged.push_back({.book_row_id = row.id, .series_character_id = {}, .record = row.record});
    }
    return merged;
  }
  // The first book row that copies the given series character, if any.
  const auto copy_of = [&](const std::string& series_character_id) -> const CharacterRow* {
    for (const CharacterRow& row : cast.book_rows) {
      if (row.series_character_id == series_character_id) return &row;
    }
    return nullptr;
  };
  std::set<std::string> on_stage;
  for (const SeriesLink& link : cast.links) {
    if (!link.on_stage) continue;
    const CharacterRow* series = Find(cast.series_rows, link.series_character_id);
    // Skips links to missing series rows and repeated links to the same series character; only the
    // first such link adds a member.
    if (series == nullptr || !on_stage.insert(link.series_character_id).second) continue;
    CastMember member{.book_row_id = {},
                      .series_character_id = link.series_character_id,
                      .record = series->record};
    // Only the copy's id is taken; the name and fields still come from the series row, so the
    // copy's own name is not shown.
    if (const CharacterRow* copy = copy_of(link.series_character_id)) member.book_row_id = copy->id;
    // The book's notes come after the series character's own fields.
    if (link.book_notes) member.record.fields.emplace_back("Notes for this book", *link.book_notes);
    merged.push_back(std::move(member));
  }
  for (const CharacterRow& row : cast.book_rows) {
    // Skips book-only rows and copies whose series character was already added as on stage.
    if (!row.series_character_id || on_stage.contains(*row.series_character_id)) continue;
    const CharacterRow* series = Find(cast.series_rows, *row.series_character_id);
    // Prefers the series character's record and keeps the copy's own record when the series row is
    // missing.
    merged.push_back({.book_row_id = row.id,
                      .series_character_id = row.series_character_id,
                      .record = series != nullptr ? series->record : row.record});
  }
  // Book-only rows come last, in input order, with no matching on names.
  for (const CharacterRow& row : cast.book_rows) {
    if (row.series_character_id) continue;
    merged.push_back({.book_row_id = row.id, .series_character_id = {}, .record = row.record});
  }
  return merged;
}

std::vector<documents::PlanChapter> CharacterSheets(
    const std::vector<CastMember>& cast, const std::vector<CharacterRelationship>& relationships,
    const std::vector<GroupMembership>& memberships,
    const std::optional<std::vector<std::string>>& selected) {
  // Only members with a book row get a name here, so relationships naming any other id are
  // dropped.
  std::map<std::string, std::string> names;  // book row id → the name the sheets show
  for (const CastMember& member : cast) {
    if (member.book_row_id) names[*member.book_row_id] = member.record.title;
  }
  std::map<std::string, std::string> related;  // book row id → its relationship lines
  // Adds a line to `from` only when both ends are in the cast.
  const auto relate = [&](const std::string& from, const std::string& to,
                          const CharacterRelationship& relationship) {
    const auto other = names.find(to);
    if (!names.contains(from) || other == names.end()) return;
    // E.g. type "mentor", other "Mira", status "active", strength "4" and notes "Since the war"
    // give "Mentor: Mira (active, 4/5) — Since the war"; an empty status shows as "active".
    std::string line = Capitalised(relationship.type) + ": " + other->second + " (" +
                       (relationship.status.empty() ? "active" : relationship.status);
    if (relationship.strength) line += ", " + *relationship.strength + "/5";
    line += ")";
    if (relationship.notes && !relationship.notes->empty()) line += " — " + *relationship.notes;
    std::string& lines = related[from];
    if (!lines.empty()) lines += '\n';
    lines += line;
  };
  // Each relationship is applied in both directions, so both characters list it, each naming the
  // other.
  for (const CharacterRelationship& relationship : relationships) {
    relate(relationship.character_a, relationship.character_b, relationship);
    relate(relationship.character_b, relationship.character_a, relationship);
  }
  std::map<std::string, std::string> groups;  // book row id → its groups, with commas
  // Groups are joined in input order, keyed by whatever id the membership names.
  for (const GroupMembership& membership : memberships) {
    std::string& listed = groups[membership.character_id];
    if (!listed.empty()) listed += ", ";
    listed += membership.group;
  }

  const auto chosen = [&](const CastMember& member) {
    // No selection means every member; an empty selection means none.
    if (!selected) return true;
    return std::any_of(selected->begin(), selected->end(), [&](const std::string& id) {
      // Comparing a string with an optional matches only when the id is present and equal.
      return id == member.book_row_id || id == member.series_character_id;
    });
  };
  std::vector<const CastMember*> shown;
  for (const CastMember& member : cast) {
    if (chosen(member)) shown.push_back(&member);
  }
  // A stable sort, so names equal ignoring case keep their merged order.
  std::stable_sort(shown.begin(), shown.end(), [](const CastMember* a, const CastMember* b) {
    return Lower(a->record.title) < Lower(b->record.title);
  });

  std::vector<documents::PlanChapter> sheets;
  for (const CastMember* member : shown) {
    documents::PlanChapter sheet{
        .title = member->record.title, .records = {}, .fields = member->record.fields};
    // The marker goes before the character's own fields.
    if (member->series_character_id)
      sheet.fields.insert(sheet.fields.begin(), {"Series character", "Yes"});
    if (member->book_row_id) {
      // operator[] yields empty strings, so every member with a book row gets both fields, left
      // empty when it has none.
      sheet.fields.emplace_back("Relationships in this book", related[*member->book_row_id]);
      sheet.fields.emplace_back("Groups", groups[*member->book_row_id]);
    }
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

}  // namespace lumeric::functions
