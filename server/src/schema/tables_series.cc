// The series area: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

namespace {

// The descriptive texts a character has, in the book and in its series alike.
constexpr const char* kCharacterTexts[] = {"role",
                                           "archetype",
                                           "age",
                                           "occupation",
                                           "general_notes",
                                           "appearance",
                                           "personality",
                                           "goals",
                                           "motivations",
                                           "flaws",
                                           "backstory",
                                           "relationships",
                                           "internal_conflict",
                                           "external_conflict",
                                           "stakes_if_fail",
                                           "secrets",
                                           "image_url",
                                           "ai_summary"};

// An entity a series shares with its books; deleting the series deletes it.
Table SeriesEntity(const std::string& t, std::vector<Column> columns) {
  columns.push_back(Col("metadata", kJsonb, kNotNull, EmptyObject()));
  columns.push_back(CreatedAt());
  return Table{
      .name = t,
      .columns = std::move(columns),
      .foreign_keys = {References(t, "series_id", "series", kCascade)},
      .indexes = {IndexOn(t, {"series_id"})},
  };
}

}  // namespace

// `owner` (book_id or series_id), then the name and the character texts.
std::vector<Column> CharacterColumns(const std::string& owner) {
  std::vector<Column> columns = {Id(), Col(owner, kUuid, kNotNull), Col("name", kText, kNotNull)};
  for (const char* text : kCharacterTexts) columns.push_back(Col(text, kText));
  return columns;
}

// `owner` (book_id or series_id), then the name and the location texts.
std::vector<Column> LocationColumns(const std::string& owner) {
  return {Id(),
          Col(owner, kUuid, kNotNull),
          Col("name", kText, kNotNull),
          Col("location_type", kText),
          Col("description", kText),
          Col("atmosphere", kText),
          Col("important_details", kText),
          Col("image_url", kText),
          Col("image_url_2", kText)};
}

Table Series() {
  const std::string t = "series";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Trimmed(Col("name", kText, kNotNull)),
                  Col("description", kText), Col("genre", kText), Col("target_audience", kText),
                  CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .indexes = {IndexOn(t, {"user_id"})},
      .owner_column = "user_id",
  };
}

Table SeriesCharacters() {
  return SeriesEntity("series_characters", CharacterColumns("series_id"));
}

Table SeriesLocations() { return SeriesEntity("series_locations", LocationColumns("series_id")); }

// A series character's appearance in a book ("appears in this book" when on stage), with the
// book's own notes on it; one per pair, which is also the upsert target. Goes with either end.
Table BookSeriesCharacterOverrides() {
  const std::string t = "book_series_character_overrides";
  return AddedIn(
      6, Table{
             .name = t,
             .columns = {Id(), Col("book_id", kUuid, kNotNull),
                         Col("series_character_id", kUuid, kNotNull),
                         Col("is_on_stage", kBoolean, kNotNull, Boolean(true)),
                         Col("book_notes", kText), Col("personality_override", kText),
                         Col("goals_override", kText), Col("motivations_override", kText),
                         Col("flaws_override", kText), Col("appearance_override", kText),
                         Col("status_override", kText), CreatedAt()},
             .foreign_keys = {References(t, "book_id", "books", kCascade),
                              References(t, "series_character_id", "series_characters", kCascade)},
             .unique_keys = {Unique(t, {"book_id", "series_character_id"})},
             .indexes = {IndexOn(t, {"series_character_id"})},
         });
}

}  // namespace lumeric::schema::tables
