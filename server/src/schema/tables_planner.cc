// The planner area: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

namespace {

// A planner table whose rows may copy a series entity through `link` (to `linked`). Deleting the
// book deletes the rows; deleting the series entity keeps the copy and nulls its link. A book
// holds at most one copy of each entity.
Table BookCopyOf(const std::string& t, std::vector<Column> columns, const std::string& link,
                 const std::string& linked) {
  // The link is nullable: a row without it belongs to the book alone, a row with it copies a
  // series entity.
  columns.push_back(Col(link, kUuid));
  // metadata and created_at follow the caller's columns, so every copy table ends with link,
  // metadata, created_at in that order.
  columns.push_back(Col("metadata", kJsonb, kNotNull, EmptyObject()));
  columns.push_back(CreatedAt());
  // The unique (book_id, link) key covers only rows whose link is set, so unlinked rows never
  // collide. Example: two rows of one book with the same series_character_id are refused; two rows
  // whose link is null are both kept. The link gets its own index because the unique key leads
  // with book_id.
  return Table{
      .name = t,
      .columns = std::move(columns),
      .foreign_keys = {References(t, "book_id", "books", kCascade),
                       References(t, link, linked, kSetNull)},
      .unique_keys = {Unique(t, {"book_id", link}, link + " IS NOT NULL")},
      .indexes = {IndexOn(t, {"book_id"}), IndexOn(t, {link})},
  };
}

// A table of a book's plan: `columns` after its id and book_id, then its creation time; deleting
// the book deletes its rows.
Table BookPlanTable(const std::string& t, std::vector<Column> columns,
                    std::vector<ForeignKey> references = {}, std::vector<Index> indexes = {},
                    std::vector<Check> checks = {}) {
  // id and book_id always come first, whatever the caller passes, and created_at always comes
  // last; a caller that wants updated_at, as BookOutlineItems and BookThesis do, lists it among
  // its own columns, so it lands before created_at.
  std::vector<Column> all = {Id(), Col("book_id", kUuid, kNotNull)};
  // The columns are moved out of the by-value parameter, which this call owns.
  for (Column& column : columns) all.push_back(std::move(column));
  all.push_back(CreatedAt());
  // Inserted at the front, so the book reference and the book_id index are always the first
  // entries; TimelineEvents relies on indexes.front() being that index when it replaces it.
  references.insert(references.begin(), References(t, "book_id", "books", kCascade));
  indexes.insert(indexes.begin(), IndexOn(t, {"book_id"}));
  // No unique_keys or owner_column are set here; BookThesis adds its unique key after this
  // returns.
  return Table{
      .name = t,
      .columns = std::move(all),
      .foreign_keys = std::move(references),
      .indexes = std::move(indexes),
      .checks = std::move(checks),
  };
}

// One of the planner tables version 4 adds.
Table PlanTable(const std::string& t, std::vector<Column> columns,
                std::vector<ForeignKey> references = {}, std::vector<Index> indexes = {},
                std::vector<Check> checks = {}) {
  // PlanTable is BookPlanTable wrapped in AddedIn(5, ...); CharacterGroups instead wraps
  // BookPlanTable in AddedIn(6, ...), and BookThesis and TimelineEvents change the table before
  // applying AddedIn(5, ...).
  return AddedIn(5, BookPlanTable(t, std::move(columns), std::move(references),
                                  std::move(indexes), std::move(checks)));
}

// A link of a scene to what appears in it, reaching its book through the outline item; deleting
// either end deletes the link.
Table SceneLink(const std::string& t, const std::string& column, const std::string& linked) {
  // A link row has no book_id; its book is found through outline_item_id. The unique
  // (outline_item_id, column) key names each entity once per scene and, since it leads with the
  // scene, also serves lookups by scene, so only the linked column gets a separate index.
  return AddedIn(5, Table{
                        .name = t,
                        .columns = {Id(), Col("outline_item_id", kUuid, kNotNull),
                                    Col(column, kUuid, kNotNull), CreatedAt()},
                        .foreign_keys = {References(t, "outline_item_id", "book_outline_items",
                                                    kCascade),
                                         References(t, column, linked, kCascade)},
                        .unique_keys = {Unique(t, {"outline_item_id", column})},
                        .indexes = {IndexOn(t, {column})},
                    });
}

// A text column that holds at least one character when set.
Check NotEmpty(const std::string& table, const std::string& column) {
  // In SQL a check whose comparison meets NULL is unknown, which passes, so a nullable column may
  // still be NULL; on a not-null column such as title it demands at least one character. A value
  // of spaces alone is not empty and passes.
  return CheckOn(table, column, column + " <> ''");
}

// A template the character form offers, with a fixed id so that every database holds the same
// rows; `archetype` and `genre` empty for none (a template of any genre). `data` is a JSON
// object of character texts.
SeedRow CharacterTemplate(std::string id, std::string name, std::string archetype,
                          std::string genre, std::string data) {
  // Values are column-name and text pairs; created_at is fixed like the id, so a seeded row is the
  // same wherever it is inserted.
  SeedRow row{.values = {{"id", std::move(id)},
                         {"name", std::move(name)},
                         {"template_data", std::move(data)},
                         {"created_at", "2026-12-15T00:00:00.000+00:00"}}};
  // archetype and genre are added only when given, so an empty argument leaves the column out of
  // the row's values instead of storing an empty string.
  if (!archetype.empty()) row.values.emplace_back("archetype", std::move(archetype));
  if (!genre.empty()) row.values.emplace_back("genre", std::move(genre));
  return row;
}

}  // namespace

Table BookCharacters() {
  // The character columns come from CharacterColumns with book_id as its argument; BookCopyOf
  // appends the series link, metadata and created_at and sets up the book cascade and the
  // one-copy-per-book key.
  return BookCopyOf("book_characters", CharacterColumns("book_id"), "series_character_id",
                    "series_characters");
}

// An undirected link between two characters of one book, kept once with the smaller id first
// (text order, which is also PostgreSQL's uuid order) so that a pair has one spelling; the check
// also rules out a character related to itself. Both ends in one book is the access rule's.
Table CharacterRelationships() {
  // Example: linking characters whose ids begin 7f and 2a stores the 2a one as character_a, since
  // 2a sorts first; the opposite order fails the pair check, as does a row with the same id at
  // both ends. strength is nullable with default 3 and, when set, must lie between 1 and 5.
  // Deleting either character deletes the relationship, and each end has its own index because
  // either may be the one looked up.
  const std::string t = "character_relationships";
  return AddedIn(6, Table{
                        .name = t,
                        .columns = {Id(), Col("character_a", kUuid, kNotNull),
                                    Col("character_b", kUuid, kNotNull),
                                    OneOf(Col("type", kText, kNotNull),
                                          {"ally", "enemy", "mentor", "family", "rival", "friend",
                                           "acquaintance", "colleague", "other"}),
                                    OneOf(Col("status", kText, kNotNull, Text("active")),
                                          {"active", "broken", "secret", "past", "other"}),
                                    Col("strength", kInteger, false, Number("3")),
                                    Col("notes", kText), CreatedAt()},
                        .foreign_keys = {References(t, "character_a", "book_characters", kCascade),
                                         References(t, "character_b", "book_characters", kCascade)},
                        .indexes = {IndexOn(t, {"character_a"}), IndexOn(t, {"character_b"})},
                        .checks = {CheckOn(t, "pair", "character_a < character_b"),
                                   CheckOn(t, "strength", "strength BETWEEN 1 AND 5")},
                    });
}

Table CharacterGroups() {
  // Built with BookPlanTable directly, so a group gets id, book_id, created_at and the book
  // cascade; type has no not-null flag, and its listed kinds are the values OneOf allows.
  return AddedIn(6, BookPlanTable("character_groups",
                                  {Col("name", kText, kNotNull),
                                   OneOf(Col("type", kText), {"faction", "family", "team",
                                                              "organization", "guild", "other"}),
                                   Col("description", kText), Col("color", kText)}));
}

// A character belongs to a group once; deleting either removes the membership.
Table CharacterGroupMembers() {
  const std::string t = "character_group_members";
  // The unique (group_id, character_id) key leads with group_id and so also serves listing a
  // group's members; character_id gets its own index for finding a character's groups.
  return AddedIn(
      6, Table{
             .name = t,
             .columns = {Id(), Col("group_id", kUuid, kNotNull),
                         Col("character_id", kUuid, kNotNull), Col("role", kText), CreatedAt()},
             .foreign_keys = {References(t, "group_id", "character_groups", kCascade),
                              References(t, "character_id", "book_characters", kCascade)},
             .unique_keys = {Unique(t, {"group_id", "character_id"})},
             .indexes = {IndexOn(t, {"character_id"})},
         });
}

Table BookLocations() {
  // Same shape as BookCharacters: LocationColumns supplies the columns, and deleting a series
  // location keeps the book's copy with series_location_id nulled.
  return BookCopyOf("book_locations", LocationColumns("book_id"), "series_location_id",
                    "series_locations");
}

Table BookPlotArcs() {
  const std::string t = "book_plot_arcs";
  // Arcs are deleted with their book; their beats in book_arc_beats cascade from the arc. Unlike
  // most planner tables this one is neither built by BookPlanTable nor wrapped in AddedIn.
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

// Written by the administration console; the starting points below ship with every database.
Table CharacterTemplates() {
  const std::string t = "character_templates";
  // The table has no book, user or owner column, so its rows serve every book; template_data
  // defaults to an empty object. Nine seed rows follow, their ids differing only in the last two
  // digits; seven pass no genre and so fit any genre, while Detective is for Mystery and Dark Lord
  // for Fantasy, and Love Interest and Foil pass no archetype. Each data argument is a run of
  // adjacent raw string literals the compiler joins into one JSON object: every piece but the last
  // ends with a comma, and the last closes the brace.
  return AddedIn(
      6,
      Table{
          .name = t,
          .columns = {Id(), Col("name", kText, kNotNull), Col("archetype", kText),
                      Col("genre", kText), Col("template_data", kJsonb, kNotNull, EmptyObject()),
                      CreatedAt()},
          .seed_rows =
              {CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a01", "Protagonist", "Hero", "",
                   R"({"role":"Protagonist","archetype":"Hero",)"
                   R"("personality":"Capable but untested; the flaw that holds them back is also what makes them sympathetic.",)"
                   R"("goals":"A concrete outer goal the plot can block, and an inner need they do not yet see.",)"
                   R"("motivations":"Why this goal, why now: the wound or hope that makes giving up impossible.",)"
                   R"("flaws":"The belief or habit the story forces them to confront.",)"
                   R"("internal_conflict":"What they want against what they need.",)"
                   R"("external_conflict":"Who or what stands in the way of the goal.",)"
                   R"("stakes_if_fail":"What they lose, and what the world loses, if they fail."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a02", "Antagonist", "Shadow", "",
                   R"({"role":"Antagonist","archetype":"Shadow",)"
                   R"("personality":"Convinced they are right; competent enough to be a real threat.",)"
                   R"("goals":"A goal that directly collides with the protagonist's.",)"
                   R"("motivations":"The reasoning that makes their choices understandable, even if unforgivable.",)"
                   R"("flaws":"The blind spot the protagonist can finally exploit.",)"
                   R"("backstory":"The event that set them on this path.",)"
                   R"("relationships":"How they mirror or twist the protagonist.",)"
                   R"("secrets":"What they hide, and from whom."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a03", "Mentor", "Mentor", "",
                   R"({"role":"Mentor","archetype":"Mentor",)"
                   R"("personality":"Wise, patient, sometimes withholding; teaches by letting others fail safely.",)"
                   R"("goals":"To prepare the protagonist for a challenge they cannot face for them.",)"
                   R"("motivations":"A debt, a regret or a belief in the protagonist.",)"
                   R"("flaws":"A past failure they have never made peace with.",)"
                   R"("backstory":"What they learned the hard way, and what it cost.",)"
                   R"("secrets":"The truth they have not yet told their student."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a04", "Love Interest", "", "",
                   R"({"role":"Love Interest",)"
                   R"("personality":"A full person with a life of their own, not a prize.",)"
                   R"("goals":"What they want that has nothing to do with the protagonist.",)"
                   R"("motivations":"Why they are drawn to the protagonist, and why they resist.",)"
                   R"("flaws":"What makes them hard to love, or afraid to be loved.",)"
                   R"("internal_conflict":"Desire against self-protection.",)"
                   R"("stakes_if_fail":"What the relationship costs them if it goes wrong."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a05", "Loyal Ally", "Allies", "",
                   R"({"role":"Supporting","archetype":"Allies",)"
                   R"("personality":"Steady and warm; says what the protagonist needs to hear.",)"
                   R"("goals":"To see the protagonist succeed, and one wish of their own.",)"
                   R"("motivations":"Friendship, a shared past or a shared enemy.",)"
                   R"("flaws":"Loyalty that can blind them or be used against them.",)"
                   R"("relationships":"How they met the protagonist and what binds them."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a06", "Foil", "", "",
                   R"({"role":"Foil",)"
                   R"("personality":"Alike the protagonist in one way, their opposite in another.",)"
                   R"("goals":"A goal close to the protagonist's, pursued differently.",)"
                   R"("flaws":"The trait that shows, by contrast, the protagonist's own.",)"
                   R"("relationships":"The comparison the reader keeps making between the two."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a07", "Trickster", "Trickster", "",
                   R"({"role":"Supporting","archetype":"Trickster",)"
                   R"("personality":"Irreverent, quick, funny; punctures pride and breaks stale situations.",)"
                   R"("goals":"Usually their own amusement or profit.",)"
                   R"("motivations":"Freedom; distrust of rules and those who make them.",)"
                   R"("flaws":"Unreliable when it matters; hides feelings behind jokes.",)"
                   R"("secrets":"The serious reason behind the act."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a08", "Detective", "Hero", "Mystery",
                   R"({"role":"Protagonist","archetype":"Hero","occupation":"Investigator",)"
                   R"("personality":"Observant and stubborn; notices what others overlook.",)"
                   R"("goals":"To find out who did it, and prove it.",)"
                   R"("motivations":"A sense of justice, a personal stake in the case, or a need to be right.",)"
                   R"("flaws":"Obsession that costs them their relationships or their judgement.",)"
                   R"("external_conflict":"A culprit who covers their tracks, and people who would rather not know.",)"
                   R"("stakes_if_fail":"The culprit strikes again, or an innocent pays."})"),
               CharacterTemplate(
                   "3f0c9a4e-6d1b-4c57-8a2e-1b7d5e9f0a09", "Dark Lord", "Shadow", "Fantasy",
                   R"({"role":"Antagonist","archetype":"Shadow",)"
                   R"("personality":"Patient, commanding and certain of a destiny.",)"
                   R"("goals":"Dominion over the realm, or the undoing of its order.",)"
                   R"("motivations":"A grievance against the world as it is, or a hunger the magic feeds.",)"
                   R"("flaws":"Contempt for those they think beneath them.",)"
                   R"("backstory":"Who they were before power found them.",)"
                   R"("secrets":"The price their power exacts."})")},
      });
}

// An author's ideas outlive the book they were filed under.
Table SparkjarIdeas() {
  const std::string t = "sparkjar_ideas";
  // book_id is nullable and set null on book deletion, so an idea stays with its user, while
  // deleting the user deletes it. The title check is written inline here rather than through
  // NotEmpty. idea_type defaults to idea and status to active; tags is nullable, unlike the arrays
  // of the plan tables.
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

Table BookSystems() {
  const std::string t = "book_systems";
  // A plain PlanTable: BookPlanTable surrounds these columns with id, book_id and created_at and
  // adds the book cascade and index, with no further keys. metadata is listed here because
  // BookPlanTable, unlike BookCopyOf, adds none.
  return PlanTable(t, {Col("name", kText, kNotNull), Col("system_type", kText),
                       Col("core_rules", kText), Col("costs_and_limitations", kText),
                       Col("examples", kText), Col("related_notes", kText),
                       Col("metadata", kJsonb, kNotNull, EmptyObject())});
}

Table BookFactions() {
  const std::string t = "book_factions";
  // Deleting the base location nulls base_location_id, so the faction stays. Its index is appended
  // after the book_id index that BookPlanTable puts first.
  return PlanTable(t,
                   {Col("name", kText, kNotNull), Col("faction_type", kText), Col("purpose", kText),
                    Col("description", kText), Col("allies", kText), Col("rivals", kText),
                    Col("base_location_id", kUuid)},
                   {References(t, "base_location_id", "book_locations", kSetNull)},
                   {IndexOn(t, {"base_location_id"})});
}

// Nodes of a book's outline. Deleting one deletes its subtree; the places that name a deleted
// node by foreign key are nulled or go with it, those naming it in id arrays are cleaned by the
// service (rest/write_hooks_planner.cc). `editor_node_id` names a manuscript part, chapter or
// section and may dangle.
Table BookOutlineItems() {
  const std::string t = "book_outline_items";
  // The cascade on parent_id, a reference into this same table, carries the subtree deletion, and
  // a root item has a null parent_id. pov_character_id and location_id are nulled when their
  // character or location is deleted. editor_node_id is indexed but has no reference at all. title
  // is both not null and checked non-empty through NotEmpty.
  return PlanTable(
      t,
      {OneOf(Col("item_type", kText, kNotNull), {"part", "chapter", "scene", "section"}),
       Col("title", kText, kNotNull), Col("summary", kText), Col("parent_id", kUuid),
       Col("order_index", kInteger, kNotNull, Number("0")), Col("editor_node_id", kUuid),
       Col("pov_character_id", kUuid), Col("location_id", kUuid), Col("scene_goal", kText),
       Col("scene_conflict", kText), Col("scene_outcome", kText),
       Col("emotional_shift_from", kText), Col("emotional_shift_to", kText),
       OneOf(Col("scene_status", kText), {"idea", "outlined", "drafting", "revised", "final"}),
       Col("chapter_purpose", kText), Col("chapter_key_points", kText),
       Col("chapter_outcome", kText), UpdatedAt()},
      {References(t, "parent_id", t, kCascade),
       References(t, "pov_character_id", "book_characters", kSetNull),
       References(t, "location_id", "book_locations", kSetNull)},
      {IndexOn(t, {"parent_id"}), IndexOn(t, {"editor_node_id"}),
       IndexOn(t, {"pov_character_id"}), IndexOn(t, {"location_id"})},
      {NotEmpty(t, "title")});
}

Table BookSceneCharacters() {
  // Built by SceneLink: deleting the scene's outline item or the character removes the row, and a
  // character appears once per scene.
  return SceneLink("book_scene_characters", "character_id", "book_characters");
}
Table BookSceneFactions() {
  // Same shape for factions, linked into book_factions.
  return SceneLink("book_scene_factions", "faction_id", "book_factions");
}
// Same shape for systems, linked into book_systems.
Table BookSceneSystems() { return SceneLink("book_scene_systems", "system_id", "book_systems"); }

Table BookArcBeats() {
  const std::string t = "book_arc_beats";
  // importance defaults to 5 inside the 0 to 10 range the check allows. A beat is deleted with its
  // arc, while deleting its outline item only nulls outline_item_id, leaving the beat unplaced.
  return PlanTable(t,
                   {Col("arc_id", kUuid, kNotNull), Col("title", kText, kNotNull),
                    Col("description", kText), Col("importance", kInteger, kNotNull, Number("5")),
                    Col("outline_item_id", kUuid),
                    Col("order_index", kInteger, kNotNull, Number("0"))},
                   {References(t, "arc_id", "book_plot_arcs", kCascade),
                    References(t, "outline_item_id", "book_outline_items", kSetNull)},
                   {IndexOn(t, {"arc_id"}), IndexOn(t, {"outline_item_id"})},
                   {CheckOn(t, "importance", "importance BETWEEN 0 AND 10")});
}

Table BookPromises() {
  const std::string t = "book_promises";
  // A promise names two outline items, where it is introduced and where it pays off; deleting
  // either item nulls that end and keeps the promise. status starts at open.
  return PlanTable(
      t,
      {Col("promise_type", kText), Col("description", kText, kNotNull),
       Col("introduced_outline_id", kUuid), Col("payoff_outline_id", kUuid),
       Col("payoff_plan", kText), Col("notes", kText),
       OneOf(Col("status", kText, kNotNull, Text("open")), {"open", "planned", "resolved"})},
      {References(t, "introduced_outline_id", "book_outline_items", kSetNull),
       References(t, "payoff_outline_id", "book_outline_items", kSetNull)},
      {IndexOn(t, {"introduced_outline_id"}), IndexOn(t, {"payoff_outline_id"})});
}

// At most one per book: its unique book_id is the upsert target.
Table BookThesis() {
  const std::string t = "book_thesis";
  // BookPlanTable supplies id, book_id, created_at and a book_id index; updated_at is passed among
  // the columns, so it precedes created_at.
  Table table = BookPlanTable(t, {Col("primary_thesis", kText, kNotNull),
                                  Col("secondary_theses", kText), Col("problem_statement", kText),
                                  Col("promise_or_outcome", kText), Col("target_reader", kText),
                                  UpdatedAt()});
  // The book_id index is dropped because the unique key on book_id set next already needs an index
  // of its own, which serves the same lookups. A second row for the same book is refused.
  table.indexes.clear();
  table.unique_keys = {Unique(t, {"book_id"})};
  return AddedIn(5, std::move(table));
}

Table BookArguments() {
  // sort_order is numeric rather than integer, so a value such as 1.5 fits between 1 and 2.
  return PlanTable("book_arguments", {Col("title", kText, kNotNull), Col("summary", kText),
                                      Col("importance", kText), Col("sort_order", kNumeric)});
}

Table BookClaims() {
  const std::string t = "book_claims";
  // Claims are deleted with their argument, which is itself deleted with the book; supports_thesis
  // defaults to true.
  return PlanTable(t,
                   {Col("argument_id", kUuid, kNotNull), Col("statement", kText, kNotNull),
                    Col("supports_thesis", kBoolean, kNotNull, Boolean(true)),
                    Col("sort_order", kNumeric)},
                   {References(t, "argument_id", "book_arguments", kCascade)},
                   {IndexOn(t, {"argument_id"})});
}

// Source links are followed by readers, so only web addresses are kept (checked by the service,
// rest/write_hooks_planner.cc).
Table BookResearchSources() {
  const std::string t = "book_research_sources";
  // outline_item_ids holds outline item ids in a uuid array, which the database cannot
  // reference-check; it and tags default to empty arrays and are not null. url carries no check in
  // the schema.
  return PlanTable(
      t,
      {Col("title", kText, kNotNull), Col("author", kText),
       OneOf(Col("source_type", kText), {"book", "article", "website", "video", "podcast",
                                         "interview", "document", "study", "other"}),
       Col("url", kText), Col("citation_format", kText), Col("notes", kText),
       Col("tags", kTextArray, kNotNull, EmptyArray()),
       Col("outline_item_ids", kUuidArray, kNotNull, EmptyArray()),
       Col("citation_data", kJsonb)});
}

Table BookKeyConcepts() {
  const std::string t = "book_key_concepts";
  // related_concepts is a text array of free text, not ids; outline_item_id is a single nullable
  // link, nulled when that item is deleted.
  return PlanTable(t,
                   {Col("term", kText, kNotNull), Col("definition", kText), Col("category", kText),
                    Col("examples", kText),
                    Col("related_concepts", kTextArray, kNotNull, EmptyArray()),
                    Col("outline_item_id", kUuid)},
                   {References(t, "outline_item_id", "book_outline_items", kSetNull)},
                   {IndexOn(t, {"outline_item_id"})});
}

Table BookTopics() {
  // outline_item_ids is a uuid array and related_chapters a text array; neither is checked against
  // other tables, and both default to empty.
  return PlanTable("book_topics",
                   {Col("name", kText, kNotNull), Col("topic_type", kText),
                    Col("description", kText),
                    Col("outline_item_ids", kUuidArray, kNotNull, EmptyArray()),
                    Col("related_chapters", kTextArray, kNotNull, EmptyArray())});
}

Table BookCaseStudies() {
  // A plain PlanTable with no link beyond its book.
  return PlanTable("book_case_studies", {Col("title", kText, kNotNull), Col("narrative", kText),
                                         Col("key_lesson", kText), Col("notes", kText)});
}

Table BookMilestones() {
  // target_date is a date column; status defaults to planned and takes one of four values, with a
  // hyphen in in-progress.
  return PlanTable(
      "book_milestones",
      {Col("title", kText, kNotNull), Col("description", kText), Col("target_date", kDate),
       OneOf(Col("status", kText, kNotNull, Text("planned")),
             {"planned", "in-progress", "done", "blocked"})});
}

Table BookNotes() {
  const std::string t = "book_notes";
  // pinned defaults to false; deleting the outline item a note is attached to only nulls
  // outline_item_id.
  return PlanTable(t,
                   {Col("title", kText, kNotNull), Col("body", kText), Col("category", kText),
                    Col("tags", kTextArray), Col("pinned", kBoolean, kNotNull, Boolean(false)),
                    Col("outline_item_id", kUuid)},
                   {References(t, "outline_item_id", "book_outline_items", kSetNull)},
                   {IndexOn(t, {"outline_item_id"})});
}

Table TimelineEvents() {
  const std::string t = "timeline_events";
  // scope defaults to book; series_id is nulled if the series is deleted. event_date is free text,
  // so the order comes from the numeric sort_key instead.
  Table table = BookPlanTable(
      t,
      {Col("scope", kText, kNotNull, Text("book")), Col("series_id", kUuid),
       Col("title", kText, kNotNull), Col("description", kText), Col("event_date", kText),
       Col("sort_key", kNumeric), Col("location_id", kUuid), Col("outline_item_id", kUuid)},
      {References(t, "series_id", "series", kSetNull),
       References(t, "location_id", "book_locations", kSetNull),
       References(t, "outline_item_id", "book_outline_items", kSetNull)},
      {IndexOn(t, {"series_id"}), IndexOn(t, {"location_id"}), IndexOn(t, {"outline_item_id"})});
  // The book's timeline is read in order.
  table.indexes.front() = IndexOn(t, {"book_id", "sort_key"});
  // front() is the book_id index BookPlanTable inserted first; replacing it with (book_id,
  // sort_key) keeps lookups by book and adds the order. Example: events with sort_key 10 and 2.5
  // come back 2.5 first, a numeric order, where text order would put 10 first.
  return AddedIn(5, std::move(table));
}

// Saved filters of one user, for one book or (book_id null) for all.
Table PlannerFilterPresets() {
  const std::string t = "planner_filter_presets";
  // Unlike most book links, book_id cascades here, so deleting a book deletes the presets tied to
  // it, while presets with a null book_id remain. name passes through Trimmed and must not be
  // empty; section is one of characters, arcs or world.
  return AddedIn(
      5, Table{
             .name = t,
             .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("book_id", kUuid),
                         OneOf(Col("section", kText, kNotNull), {"characters", "arcs", "world"}),
                         Trimmed(Col("name", kText, kNotNull)),
                         Col("filters", kJsonb, kNotNull, EmptyObject()), CreatedAt()},
             .foreign_keys = {References(t, "user_id", "users", kCascade),
                              References(t, "book_id", "books", kCascade)},
             .indexes = {IndexOn(t, {"user_id"}), IndexOn(t, {"book_id"})},
             .checks = {NotEmpty(t, "name")},
             .owner_column = "user_id",
         });
}

}  // namespace lumeric::schema::tables
