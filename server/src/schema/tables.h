// The tables of the current schema, one file per area of the data model (tables_<area>.cc), and
// the builders their definitions share. Internal to schema/: Catalogue::Current() (tables.cc)
// lists them in the order of creation.
#pragma once

#include <string>
#include <vector>

#include "schema/catalogue.h"

namespace lumeric::schema::tables {

using enum ColumnType;
using enum OnDelete;

inline constexpr bool kNotNull = true;

inline Column Col(std::string name, ColumnType type, bool not_null = false,
                  ColumnDefault default_value = {}) {
  return Column{.name = std::move(name),
                .type = type,
                .not_null = not_null,
                .default_value = std::move(default_value)};
}

inline ColumnDefault Text(std::string value) {
  return {ColumnDefault::Kind::kText, std::move(value)};
}
inline ColumnDefault Number(std::string value) {
  return {ColumnDefault::Kind::kNumber, std::move(value)};
}
inline ColumnDefault Boolean(bool value) {
  return {ColumnDefault::Kind::kBoolean, value ? "true" : "false"};
}
// Functions rather than constants: tests build the catalogue during static initialisation.
inline ColumnDefault EmptyArray() { return {ColumnDefault::Kind::kEmptyArray, ""}; }
inline ColumnDefault EmptyObject() { return {ColumnDefault::Kind::kEmptyObject, ""}; }

// A text column whose white space at both ends the service trims.
inline Column Trimmed(Column column) {
  column.trim = true;
  return column;
}

// A text column holding one of `values` (each element one of them, for an array).
inline Column OneOf(Column column, std::vector<std::string> values) {
  column.one_of = std::move(values);
  return column;
}

// A column only the service sets.
inline Column Service(Column column) {
  column.service = true;
  return column;
}

inline Column Id() { return Col("id", kUuid, kNotNull); }
inline Column CreatedAt() { return Service(Col("created_at", kTimestamptz, kNotNull)); }
inline Column UpdatedAt() { return Service(Col("updated_at", kTimestamptz, kNotNull)); }

inline std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += '_';
    joined += name.substr(0, name.find(' '));
  }
  return joined;
}

// Names follow PostgreSQL's own choices, `<table>_<columns>_fkey` / `_key` / `_idx`, so its
// messages and the REST engine's embedding hints agree.
inline ForeignKey References(const std::string& table, std::string column, std::string ref_table,
                             OnDelete on_delete) {
  return ForeignKey{.name = table + "_" + column + "_fkey",
                    .column = column,
                    .ref_table = std::move(ref_table),
                    .on_delete = on_delete};
}

inline UniqueKey Unique(const std::string& table, std::vector<std::string> columns,
                        std::string where = "") {
  return UniqueKey{.name = table + "_" + Joined(columns) + "_key",
                   .columns = std::move(columns),
                   .where = std::move(where)};
}

inline Index IndexOn(const std::string& table, std::vector<std::string> columns) {
  return Index{.name = table + "_" + Joined(columns) + "_idx", .columns = std::move(columns)};
}

inline Check CheckOn(const std::string& table, const std::string& what, std::string expression) {
  return Check{.name = table + "_" + what + "_check", .expression = std::move(expression)};
}

// A table a later version adds, with everything it has.
inline Table AddedIn(int version, Table table) {
  table.added_in = version;
  for (Column& column : table.columns) column.added_in = version;
  for (ForeignKey& key : table.foreign_keys) key.added_in = version;
  for (UniqueKey& key : table.unique_keys) key.added_in = version;
  for (Index& index : table.indexes) index.added_in = version;
  for (Check& check : table.checks) check.added_in = version;
  return table;
}

// Accounts: the accounts store, its public profile, roles, onboarding, the e-mail flow switches,
// and the accounts' internal state (sessions, tokens, rate limits, the outbox).
Table Users();
Table Profiles();
Table UserRoles();
Table UserOnboarding();
Table EmailFlowSettings();
Table AuthSessions();
Table AuthRefreshTokens();
Table AuthOneTimeTokens();
Table AuthRateLimits();
Table MailOutbox();

// Manuscript: books, their structure and history, collaborators, invitations and comments.
Table Books();
Table Parts();
Table Chapters();
Table Sections();
Table SectionVersions();
Table BookCollaborators();
Table BookInvitations();
Table Comments();

// Series and the entities they share with their books.
Table Series();
Table SeriesCharacters();
Table SeriesLocations();
Table BookSeriesCharacterOverrides();
// The columns a character or a location has, after `owner` (book_id or series_id).
std::vector<Column> CharacterColumns(const std::string& owner);
std::vector<Column> LocationColumns(const std::string& owner);

// Planner: a book's characters, locations and arcs, and an author's ideas; then (version 4) the
// outline and everything else a book's plan holds, and saved planner filters; then (version 6)
// the characters' relationships and groups, and the templates the character form offers.
Table BookCharacters();
Table BookLocations();
Table BookPlotArcs();
Table SparkjarIdeas();
Table BookSystems();
Table BookFactions();
Table BookOutlineItems();
Table BookSceneCharacters();
Table BookSceneFactions();
Table BookSceneSystems();
Table BookArcBeats();
Table BookPromises();
Table BookThesis();
Table BookArguments();
Table BookClaims();
Table BookResearchSources();
Table BookKeyConcepts();
Table BookTopics();
Table BookCaseStudies();
Table BookMilestones();
Table BookNotes();
Table TimelineEvents();
Table PlannerFilterPresets();
Table CharacterRelationships();
Table CharacterGroups();
Table CharacterGroupMembers();
Table CharacterTemplates();

// Progress: daily counts, writing sessions, challenges.
Table DailyWordCounts();
Table WritingSessions();
Table WritingChallenges();
Table UserChallengeParticipants();

// Telemetry and support: desktop events, platform activity, feedback.
Table DesktopAppEvents();
Table UserPlatformActivity();
Table FeedbackSubmissions();

// The assistant's chats and their messages.
Table LumericAiSessions();
Table LumericAiMessages();

// The server functions' and file storage's own state: object bytes, the objects writes released,
// captcha passes, the welcome-mail log.
Table StorageObjects();
Table StorageReleasedObjects();
Table CaptchaChecks();
Table WelcomeEmails();

}  // namespace lumeric::schema::tables
