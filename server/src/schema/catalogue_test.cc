/*
 * Checks the schema catalogue in two ways. The current catalogue must validate, hold exactly the
 * expected tables and internal (not exposed) subset, give every table a uuid `id` primary key and
 * a NOT NULL timestamptz `created_at`, and put every foreign key column at the head of an index.
 * Small hand-built `parent` and `child` tables are then broken one way at a time, to show that
 * Validate refuses each with kInvalidArgument and a message naming the trouble. A last check shows
 * that version() follows the newest added_in it finds.
 */
#include "schema/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace lumeric::schema {
namespace {

using ::testing::HasSubstr;

// Streaming the message means a failure shows which rule of Validate the real catalogue broke.
TEST(CatalogueTest, CurrentCatalogueIsValid) {
  const Status status = Catalogue::Current().Validate();
  EXPECT_TRUE(status.ok()) << status.message();
}

// Exactly the tables of this schema: none missing, none of a later area created early.
TEST(CatalogueTest, HoldsTheTablesOfThisSchema) {
  // A std::set ignores order, so the test holds however the catalogue orders its tables. It also
  // means a name listed twice would collapse into one here.
  std::set<std::string> names, internal;
  for (const Table& table : Catalogue::Current().tables()) {
    names.insert(table.name);
    // Tables with exposed false are the internal ones; the second expectation pins that subset
    // exactly, so exposing or hiding a table breaks the test just as adding one does.
    if (!table.exposed) internal.insert(table.name);
  }
  // Adding a table to the catalogue means adding its name here, or this comparison fails.
  EXPECT_EQ(names, (std::set<std::string>{"users",
                                          "series",
                                          "profiles",
                                          "user_roles",
                                          "user_onboarding",
                                          "books",
                                          "parts",
                                          "chapters",
                                          "sections",
                                          "section_versions",
                                          "daily_word_counts",
                                          "writing_sessions",
                                          "writing_challenges",
                                          "user_challenge_participants",
                                          "book_collaborators",
                                          "book_invitations",
                                          "comments",
                                          "series_characters",
                                          "series_locations",
                                          "book_characters",
                                          "book_locations",
                                          "book_plot_arcs",
                                          "sparkjar_ideas",
                                          "desktop_app_events",
                                          "user_platform_activity",
                                          "auth_sessions",
                                          "auth_refresh_tokens",
                                          "auth_one_time_tokens",
                                          "auth_rate_limits",
                                          "mail_outbox",
                                          "storage_objects",
                                          "captcha_checks",
                                          "welcome_emails",
                                          "feedback_submissions",
                                          "email_flow_settings",
                                          "book_systems",
                                          "book_factions",
                                          "book_outline_items",
                                          "book_scene_characters",
                                          "book_scene_factions",
                                          "book_scene_systems",
                                          "book_arc_beats",
                                          "book_promises",
                                          "book_thesis",
                                          "book_arguments",
                                          "book_claims",
                                          "book_research_sources",
                                          "book_key_concepts",
                                          "book_topics",
                                          "book_case_studies",
                                          "book_milestones",
                                          "book_notes",
                                          "timeline_events",
                                          "planner_filter_presets",
                                          "lumeric_ai_sessions",
                                          "lumeric_ai_messages",
                                          "character_relationships",
                                          "character_groups",
                                          "character_group_members",
                                          "character_templates",
                                          "book_series_character_overrides",
                                          "storage_released_objects"}));
  EXPECT_EQ(internal, (std::set<std::string>{
                          "users", "auth_sessions", "auth_refresh_tokens", "auth_one_time_tokens",
                          "auth_rate_limits", "mail_outbox", "storage_objects", "captcha_checks",
                          "welcome_emails", "feedback_submissions", "storage_released_objects"}));
}

// ASSERT_NE leaves the whole test at the first table lacking a column, before the dereference that
// follows it.
TEST(CatalogueTest, EveryTableHasAnIdKeyAndACreationTime) {
  for (const Table& table : Catalogue::Current().tables()) {
    const Column* id = table.FindColumn("id");
    ASSERT_NE(id, nullptr) << table.name;
    EXPECT_EQ(id->type, ColumnType::kUuid) << table.name;
    // The key must be exactly the single column `id`; a composite key or one on another column
    // fails.
    EXPECT_EQ(table.primary_key, std::vector<std::string>{"id"}) << table.name;
    const Column* created_at = table.FindColumn("created_at");
    ASSERT_NE(created_at, nullptr) << table.name;
    EXPECT_EQ(created_at->type, ColumnType::kTimestamptz) << table.name;
    EXPECT_TRUE(created_at->not_null) << table.name;
  }
}

// Access rules walk foreign keys and cascades delete through them; an unindexed one turns
// either into a scan of the whole table.
TEST(CatalogueTest, EveryForeignKeyColumnLeadsAnIndex) {
  for (const Table& table : Catalogue::Current().tables()) {
    // front() needs a non-empty primary key, which the id test above requires of every table.
    std::set<std::string> leading = {table.primary_key.front()};
    for (const Index& index : table.indexes) {
      // Index columns may carry a direction, as "created_at DESC". Cutting at the first space
      // gives "created_at"; with no space find returns npos and substr keeps the whole name.
      leading.insert(index.columns.front().substr(0, index.columns.front().find(' ')));
    }
    for (const UniqueKey& key : table.unique_keys) {
      // A partial unique key covers only the rows its WHERE matches, so it cannot serve a lookup
      // over all rows. An expression-only key has no columns and adds nothing.
      if (key.where.empty() && !key.columns.empty()) leading.insert(key.columns.front());
    }
    for (const ForeignKey& key : table.foreign_keys) {
      // The failure names the table and column, so the missing index is easy to find.
      EXPECT_TRUE(leading.count(key.column)) << table.name << "." << key.column;
    }
  }
}

// The smallest table a foreign key can point to; the fields left out keep their defaults.
Table Parent() {
  return Table{.name = "parent",
               .columns = {Column{.name = "id", .type = ColumnType::kUuid, .not_null = true}}};
}

// A child of `parent`, as each broken case then changes it.
Table Child() {
  // The index on parent_id is what lets this child pass the foreign key rule. Each case below
  // takes a fresh copy and changes one thing.
  return Table{
      .name = "child",
      .columns = {Column{.name = "id", .type = ColumnType::kUuid, .not_null = true},
                  Column{.name = "parent_id", .type = ColumnType::kUuid}},
      .foreign_keys = {ForeignKey{
          .name = "child_parent_id_fkey", .column = "parent_id", .ref_table = "parent"}},
      .indexes = {Index{.name = "child_parent_id_idx", .columns = {"parent_id"}}},
  };
}

TEST(CatalogueTest, ValidateRefusesWhatCannotBeMigrated) {
  // complaint only needs to appear somewhere in the message (HasSubstr), so Validate's wording may
  // change around it but must keep these words.
  struct Case {
    std::string name;
    std::vector<Table> tables;
    std::string complaint;
  };
  std::vector<Case> cases;
  {
    Table child = Child();
    child.foreign_keys[0].ref_table = "nowhere";
    cases.push_back({"reference to a missing table", {Parent(), child}, "does not exist"});
  }
  // The order of tables in the vector is their creation order. Child first means its key points at
  // a table that does not exist yet.
  cases.push_back({"reference to a table created later", {Child(), Parent()}, "created after"});
  {
    Table child = Child();
    // The key arrives at version 2 while parent_id keeps the default version the other members
    // have.
    child.foreign_keys[0].added_in = 2;
    cases.push_back(
        {"foreign key added to an old column", {Parent(), child}, "arrive with its column"});
  }
  {
    Table child = Child();
    // A NOT NULL column added later leaves the rows already stored without a value, unless it has
    // a default.
    child.columns.push_back(
        Column{.name = "rank", .type = ColumnType::kInteger, .not_null = true, .added_in = 2});
    cases.push_back(
        {"NOT NULL column added without a default", {Parent(), child}, "needs a default"});
  }
  {
    Table child = Child();
    child.checks.push_back(Check{.name = "child_check", .expression = "1 = 1", .added_in = 2});
    cases.push_back({"check added to an old table", {Parent(), child}, "arrive with its table"});
  }
  {
    Table child = Child();
    // The direction stays, as on real index columns, over a name the table lacks.
    child.indexes[0].columns = {"missing DESC"};
    cases.push_back({"index on an unknown column", {Parent(), child}, "not a column"});
  }
  {
    Table child = Child();
    // PostgreSQL keeps tables and indexes in one namespace per schema, so this index name clashes
    // with the table `parent`.
    child.indexes.push_back(Index{.name = "parent", .columns = {"id"}});
    cases.push_back({"index named like a table", {Parent(), child}, "used twice"});
  }
  {
    Table child = Child();
    child.unique_keys.push_back(UniqueKey{.name = "child_key"});
    cases.push_back({"unique key on nothing", {Parent(), child}, "columns or expressions"});
  }
  {
    Table child = Child();
    // Copies parent_id, giving the table the same column name twice.
    child.columns.push_back(child.columns.back());
    cases.push_back({"column twice", {Parent(), child}, "twice"});
  }
  for (const Case& c : cases) {
    const Status status = Catalogue(c.tables).Validate();
    EXPECT_EQ(status.code(), StatusCode::kInvalidArgument) << c.name;
    EXPECT_THAT(status.message(), HasSubstr(c.complaint)) << c.name;
  }
  // The unbroken pair validates, so each refusal above comes from that case's one change.
  EXPECT_TRUE(Catalogue({Parent(), Child()}).Validate().ok());
}

TEST(CatalogueTest, VersionIsTheNewestAddition) {
  Table child = Child();
  // With every member left at its default, the newest addition is 1.
  EXPECT_EQ(Catalogue({Parent(), child}).version(), 1);
  // One index at version 3 lifts the whole catalogue to 3, with nothing added at version 2.
  child.indexes.push_back(Index{.name = "child_id_idx", .columns = {"id"}, .added_in = 3});
  EXPECT_EQ(Catalogue({Parent(), child}).version(), 3);
}

}  // namespace
}  // namespace lumeric::schema
