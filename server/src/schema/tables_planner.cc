// The planner area: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

namespace {

// A planner table whose rows may copy a series entity through `link` (to `linked`). Deleting the
// book deletes the rows; deleting the series entity keeps the copy and nulls its link. A book
// holds at most one copy of each entity.
Table BookCopyOf(const std::string& t, std::vector<Column> columns, const std::string& link,
                 const std::string& linked) {
  columns.push_back(Col(link, kUuid));
  columns.push_back(Col("metadata", kJsonb, kNotNull, EmptyObject()));
  columns.push_back(CreatedAt());
  return Table{
      .name = t,
      .columns = std::move(columns),
      .foreign_keys = {References(t, "book_id", "books", kCascade),
                       References(t, link, linked, kSetNull)},
      .unique_keys = {Unique(t, {"book_id", link}, link + " IS NOT NULL")},
      .indexes = {IndexOn(t, {"book_id"}), IndexOn(t, {link})},
  };
}

}  // namespace

Table BookCharacters() {
  return BookCopyOf("book_characters", CharacterColumns("book_id"), "series_character_id",
                    "series_characters");
}

Table BookLocations() {
  return BookCopyOf("book_locations", LocationColumns("book_id"), "series_location_id",
                    "series_locations");
}

Table BookPlotArcs() {
  const std::string t = "book_plot_arcs";
  return Table{
      .name = t,
      .columns = {Id(), Col("book_id", kUuid, kNotNull), Col("name", kText, kNotNull),
                  Col("arc_type", kText), Col("description", kText), Col("theme", kText),
                  Col("central_question", kText), Col("stakes", kText),
                  Col("planned_resolution", kText), CreatedAt()},
      .foreign_keys = {References(t, "book_id", "books", kCascade)},
      .indexes = {IndexOn(t, {"book_id"})},
  };
}

// An author's ideas outlive the book they were filed under.
Table SparkjarIdeas() {
  const std::string t = "sparkjar_ideas";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Trimmed(Col("title", kText, kNotNull)),
                  Col("body", kText, kNotNull), Col("idea_type", kText, kNotNull, Text("idea")),
                  Col("status", kText, kNotNull, Text("active")),
                  Col("is_pinned", kBoolean, kNotNull, Boolean(false)), Col("book_id", kUuid),
                  Col("tags", kTextArray), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade),
                       References(t, "book_id", "books", kSetNull)},
      .indexes = {IndexOn(t, {"user_id"}), IndexOn(t, {"book_id"})},
      .checks = {CheckOn(t, "title", "title <> ''")},
      .owner_column = "user_id",
  };
}

}  // namespace lumeric::schema::tables
