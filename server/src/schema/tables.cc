// The tables of the current schema. Every table not marked internal (`exposed = false`) is
// reachable through /rest/v1 once the REST engine gives it an access rule; the order is the order
// of creation (a table comes after the tables it references).
#include "schema/catalogue.h"

namespace lumeric::schema {
namespace {

using enum ColumnType;
using enum OnDelete;

constexpr bool kNotNull = true;

Column Col(std::string name, ColumnType type, bool not_null = false,
           ColumnDefault default_value = {}) {
  return Column{.name = std::move(name),
                .type = type,
                .not_null = not_null,
                .default_value = std::move(default_value)};
}

ColumnDefault Text(std::string value) { return {ColumnDefault::Kind::kText, std::move(value)}; }
ColumnDefault Number(std::string value) { return {ColumnDefault::Kind::kNumber, std::move(value)}; }
ColumnDefault Boolean(bool value) {
  return {ColumnDefault::Kind::kBoolean, value ? "true" : "false"};
}
// Functions rather than constants: tests build the catalogue during static initialisation.
ColumnDefault EmptyArray() { return {ColumnDefault::Kind::kEmptyArray, ""}; }
ColumnDefault EmptyObject() { return {ColumnDefault::Kind::kEmptyObject, ""}; }

// A text column whose white space at both ends the service trims.
Column Trimmed(Column column) {
  column.trim = true;
  return column;
}

// A text column holding one of `values` (each element one of them, for an array).
Column OneOf(Column column, std::vector<std::string> values) {
  column.one_of = std::move(values);
  return column;
}

// A column only the service sets.
Column Service(Column column) {
  column.service = true;
  return column;
}

Column Id() { return Col("id", kUuid, kNotNull); }
Column CreatedAt() { return Service(Col("created_at", kTimestamptz, kNotNull)); }
Column UpdatedAt() { return Service(Col("updated_at", kTimestamptz, kNotNull)); }

std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += '_';
    joined += name.substr(0, name.find(' '));
  }
  return joined;
}

// Names follow PostgreSQL's own choices, `<table>_<columns>_fkey` / `_key` / `_idx`, so its
// messages and the REST engine's embedding hints agree.
ForeignKey References(const std::string& table, std::string column, std::string ref_table,
                      OnDelete on_delete) {
  return ForeignKey{.name = table + "_" + column + "_fkey",
                    .column = column,
                    .ref_table = std::move(ref_table),
                    .on_delete = on_delete};
}

UniqueKey Unique(const std::string& table, std::vector<std::string> columns,
                 std::string where = "") {
  return UniqueKey{.name = table + "_" + Joined(columns) + "_key",
                   .columns = std::move(columns),
                   .where = std::move(where)};
}

Index IndexOn(const std::string& table, std::vector<std::string> columns) {
  return Index{.name = table + "_" + Joined(columns) + "_idx", .columns = std::move(columns)};
}

Check CheckOn(const std::string& table, const std::string& what, std::string expression) {
  return Check{.name = table + "_" + what + "_check", .expression = std::move(expression)};
}

// The accounts store; `profiles` is its public face.
Table Users() {
  const std::string t = "users";
  return Table{
      .name = t,
      .columns = {Id(), Col("email", kText), Col("encrypted_password", kText),
                  Col("email_confirmed_at", kTimestamptz),
                  Col("confirmation_sent_at", kTimestamptz), Col("recovery_sent_at", kTimestamptz),
                  Col("new_email", kText), Col("email_change_sent_at", kTimestamptz),
                  Col("last_sign_in_at", kTimestamptz),
                  Col("raw_user_meta_data", kJsonb, kNotNull, EmptyObject()),
                  Col("raw_app_meta_data", kJsonb, kNotNull, EmptyObject()),
                  Col("is_anonymous", kBoolean, kNotNull, Boolean(false)), CreatedAt(),
                  UpdatedAt()},
      .unique_keys = {Unique(t, {"email"})},
      .checks = {CheckOn(t, "email", "email = lower(email)")},
      .exposed = false,
  };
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

Table Books() {
  const std::string t = "books";
  return Table{
      .name = t,
      .columns = {Id(),
                  Col("user_id", kUuid, kNotNull),
                  Col("title", kText, kNotNull),
                  Col("subtitle", kText),
                  Col("author", kText),
                  Col("description", kText),
                  Col("genre", kText),
                  Col("book_type", kText, false, Text("fiction")),
                  Col("status", kText, kNotNull, Text("planning")),
                  Col("series_id", kUuid),
                  Col("series_order", kInteger),
                  Col("is_series_primary", kBoolean, kNotNull, Boolean(false)),
                  Service(Col("current_word_count", kInteger, kNotNull, Number("0"))),
                  Col("target_word_count", kInteger, kNotNull, Number("0")),
                  Col("writing_goals", kJsonb),
                  Col("book_overview", kText),
                  Col("cover_image_url", kText),
                  Col("world_map_url", kText),
                  Col("metadata", kJsonb, kNotNull, EmptyObject()),
                  Col("is_public", kBoolean, kNotNull, Boolean(false)),
                  Col("public_title", kText),
                  Col("public_blurb", kText),
                  Col("sample_excerpt", kText),
                  CreatedAt(),
                  UpdatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade),
                       References(t, "series_id", "series", kSetNull)},
      .unique_keys = {Unique(t, {"series_id"}, "is_series_primary")},
      .indexes = {IndexOn(t, {"user_id"}), IndexOn(t, {"series_id"})},
      .checks = {CheckOn(t, "target_word_count", "target_word_count >= 0")},
      .owner_column = "user_id",
  };
}

Table Profiles() {
  const std::string t = "profiles";
  return Table{
      .name = t,
      .columns = {Id(),
                  Service(Col("email", kText, kNotNull)),
                  Col("full_name", kText),
                  Col("pen_name", kText),
                  Service(Col("avatar_url", kText)),
                  Col("metadata", kJsonb, kNotNull, EmptyObject()),
                  Col("has_seen_community_intro", kBoolean, kNotNull, Boolean(false)),
                  Col("is_deactivated", kBoolean, kNotNull, Boolean(false)),
                  Col("is_author_profile_enabled", kBoolean, kNotNull, Boolean(false)),
                  Col("author_slug", kText),
                  Col("genres", kTextArray, kNotNull, EmptyArray()),
                  Col("tagline", kText),
                  Col("short_bio", kText),
                  Col("long_bio", kText),
                  Col("website_url", kText),
                  Col("social_twitter", kText),
                  Col("social_instagram", kText),
                  Col("social_tiktok", kText),
                  Col("featured_project_id", kUuid),
                  CreatedAt(),
                  UpdatedAt()},
      .foreign_keys = {References(t, "id", "users", kCascade),
                       References(t, "featured_project_id", "books", kSetNull)},
      .unique_keys = {Unique(t, {"author_slug"}),
                      UniqueKey{.name = "profiles_handle_key",
                                .where = "metadata->>'handle' <> ''",
                                .expressions = {"lower(metadata->>'handle')"}}},
      .indexes = {IndexOn(t, {"featured_project_id"})},
  };
}

Table UserRoles() {
  const std::string t = "user_roles";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("role", kText, kNotNull), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id", "role"})},
  };
}

Table UserOnboarding() {
  const std::string t = "user_onboarding";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull),
                  Col("onboarding_complete", kBoolean, kNotNull, Boolean(false)),
                  OneOf(Col("writing_goal", kText),
                        {"finish_first_book", "finish_wip", "stay_organized", "write_consistently",
                         "improve_writing", "collaboration"}),
                  OneOf(Col("genre", kText), {"Fiction", "Nonfiction", "Fantasy", "Romance",
                                              "Thriller", "Sci-Fi", "Memoir", "Other"}),
                  OneOf(Col("stage", kText), {"just_starting", "outline_in_progress",
                                              "first_draft", "revising", "unsure"}),
                  OneOf(Col("support_needs", kTextArray, kNotNull, EmptyArray()),
                        {"organization", "consistency", "editing", "outlining", "motivation",
                         "collaboration"}),
                  Col("completed_at", kTimestamptz), CreatedAt(), UpdatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id"})},
      .owner_column = "user_id",
  };
}

Table Parts() {
  const std::string t = "parts";
  return Table{
      .name = t,
      .columns = {Id(), Col("book_id", kUuid, kNotNull), Col("title", kText, kNotNull),
                  Col("order_index", kInteger, kNotNull, Number("0")),
                  Col("target_word_count", kInteger, kNotNull, Number("0")),
                  Service(Col("word_count", kInteger, kNotNull, Number("0"))), CreatedAt(), UpdatedAt()},
      .foreign_keys = {References(t, "book_id", "books", kCascade)},
      .indexes = {IndexOn(t, {"book_id"})},
  };
}

// What a chapter is for, in at most 500 characters.
Column PurposeColumn() {
  Column purpose = Col("purpose", kText);
  purpose.max_length = 500;
  return purpose;
}

Table Chapters() {
  const std::string t = "chapters";
  return Table{
      .name = t,
      .columns = {Id(), Col("book_id", kUuid, kNotNull), Col("part_id", kUuid),
                  Col("title", kText, kNotNull),
                  Col("order_index", kInteger, kNotNull, Number("0")),
                  Col("target_word_count", kInteger, kNotNull, Number("0")),
                  Service(Col("word_count", kInteger, kNotNull, Number("0"))),
                  Col("status", kText, false, Text("draft")), PurposeColumn(), CreatedAt(),
                  UpdatedAt()},
      .foreign_keys = {References(t, "book_id", "books", kCascade),
                       References(t, "part_id", "parts", kSetNull)},
      .indexes = {IndexOn(t, {"book_id"}), IndexOn(t, {"part_id"})},
  };
}

Table Sections() {
  const std::string t = "sections";
  return Table{
      .name = t,
      .columns = {Id(), Col("chapter_id", kUuid, kNotNull), Col("title", kText, kNotNull),
                  Col("order_index", kInteger, kNotNull, Number("0")),
                  Col("content", kJsonb, kNotNull, EmptyObject()),
                  Col("word_count", kInteger, kNotNull, Number("0")),
                  Col("target_word_count", kInteger, kNotNull, Number("0")),
                  Col("status", kText, false, Text("draft")), CreatedAt(), UpdatedAt()},
      .foreign_keys = {References(t, "chapter_id", "chapters", kCascade)},
      // Covers the word sums, which then never read the large content before word_count.
      .indexes = {IndexOn(t, {"chapter_id", "word_count"})},
  };
}

Table SectionVersions() {
  const std::string t = "section_versions";
  return Table{
      .name = t,
      .columns = {Id(), Col("section_id", kUuid, kNotNull), Col("content", kJsonb),
                  Col("word_count", kInteger), Col("snapshot_type", kText),
                  Col("version_type", kText), Service(Col("created_by", kUuid)), Col("notes", kText),
                  CreatedAt()},
      .foreign_keys = {References(t, "section_id", "sections", kCascade),
                       References(t, "created_by", "users", kSetNull)},
      .indexes = {IndexOn(t, {"section_id", "created_at DESC"}), IndexOn(t, {"created_by"})},
  };
}

Table DailyWordCounts() {
  const std::string t = "daily_word_counts";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("date", kDate, kNotNull),
                  Col("words_written", kInteger, kNotNull, Number("0")),
                  Col("baseline_word_counts", kJsonb, kNotNull, EmptyObject()),
                  Col("book_breakdown", kJsonb, kNotNull, EmptyObject()), CreatedAt(), UpdatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id", "date"})},
      .checks = {CheckOn(t, "words_written", "words_written >= 0")},
      .owner_column = "user_id",
  };
}

Table WritingSessions() {
  const std::string t = "writing_sessions";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("book_id", kUuid, kNotNull),
                  Col("started_at", kTimestamptz, kNotNull),
                  Col("last_activity_at", kTimestamptz, kNotNull),
                  Col("words_written", kInteger, kNotNull, Number("0")), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade),
                       References(t, "book_id", "books", kCascade)},
      .indexes = {IndexOn(t, {"book_id", "started_at"}), IndexOn(t, {"user_id"})},
  };
}

Table WritingChallenges() {
  const std::string t = "writing_challenges";
  return Table{
      .name = t,
      .columns = {Id(), Trimmed(Col("name", kText, kNotNull)), Col("description", kText),
                  Col("challenge_type", kText, kNotNull, Text("custom")),
                  Col("start_date", kDate, kNotNull), Col("end_date", kDate, kNotNull),
                  Col("word_goal", kInteger, kNotNull), Col("daily_word_goal", kInteger),
                  Col("is_active", kBoolean, kNotNull, Boolean(true)),
                  Col("is_featured", kBoolean, kNotNull, Boolean(false)),
                  Col("allow_late_join", kBoolean, kNotNull, Boolean(true)),
                  Col("is_nano", kBoolean, kNotNull, Boolean(false)), Col("nano_year", kInteger),
                  CreatedAt()},
      .checks = {CheckOn(t, "dates", "start_date <= end_date"),
                 CheckOn(t, "word_goal", "word_goal > 0")},
  };
}

Table UserChallengeParticipants() {
  const std::string t = "user_challenge_participants";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("challenge_id", kUuid, kNotNull),
                  Service(Col("baseline_word_count", kInteger, kNotNull)),
                  Col("words_written", kInteger, kNotNull, Number("0")),
                  Col("status", kText, kNotNull, Text("active")),
                  Service(Col("joined_at", kTimestamptz, kNotNull)), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade),
                       References(t, "challenge_id", "writing_challenges", kCascade)},
      .unique_keys = {Unique(t, {"user_id", "challenge_id"})},
      .indexes = {IndexOn(t, {"challenge_id"})},
      .owner_column = "user_id",
  };
}

Table BookCollaborators() {
  const std::string t = "book_collaborators";
  return Table{
      .name = t,
      .columns = {Id(), Col("book_id", kUuid, kNotNull), Col("user_id", kUuid, kNotNull),
                  Col("role", kText, kNotNull), CreatedAt()},
      .foreign_keys = {References(t, "book_id", "books", kCascade),
                       References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"book_id", "user_id"})},
      .indexes = {IndexOn(t, {"user_id"})},
      .owner_column = "user_id",
  };
}

// Invitations are matched to accounts by their address, which accounts keep lower-cased.
Column InvitedEmail() {
  Column email = Trimmed(Col("email", kText, kNotNull));
  email.lowercase = true;
  return email;
}

Table BookInvitations() {
  const std::string t = "book_invitations";
  return Table{
      .name = t,
      .columns = {Id(), Col("book_id", kUuid, kNotNull), InvitedEmail(),
                  Col("role", kText, kNotNull), Col("status", kText, kNotNull, Text("pending")),
                  Service(Col("expires_at", kTimestamptz, kNotNull)), CreatedAt()},
      .foreign_keys = {References(t, "book_id", "books", kCascade)},
      .unique_keys = {Unique(t, {"book_id", "email"}, "status = 'pending'")},
      // The invitee finds their invitations by e-mail.
      .indexes = {IndexOn(t, {"book_id"}), IndexOn(t, {"email"})},
  };
}

Table Comments() {
  const std::string t = "comments";
  return Table{
      .name = t,
      .columns = {Id(), Col("section_id", kUuid, kNotNull), Col("book_id", kUuid, kNotNull),
                  Col("user_id", kUuid, kNotNull), Trimmed(Col("content", kText, kNotNull)),
                  Col("highlighted_text", kText), Col("status", kText, kNotNull, Text("open")),
                  Col("parent_comment_id", kUuid), Col("resolved_by", kUuid),
                  Col("resolved_at", kTimestamptz), Col("comment_type", kText), CreatedAt()},
      .foreign_keys = {References(t, "section_id", "sections", kCascade),
                       References(t, "book_id", "books", kCascade),
                       References(t, "user_id", "users", kCascade),
                       References(t, "parent_comment_id", "comments", kCascade),
                       References(t, "resolved_by", "users", kSetNull)},
      .indexes = {IndexOn(t, {"section_id", "parent_comment_id", "created_at"}),
                  IndexOn(t, {"book_id"}), IndexOn(t, {"user_id"}),
                  IndexOn(t, {"parent_comment_id"}), IndexOn(t, {"resolved_by"})},
      .owner_column = "user_id",
  };
}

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

Table DesktopAppEvents() {
  const std::string t = "desktop_app_events";
  return Table{
      .name = t,
      .columns = {Id(), Col("event_type", kText, kNotNull), Col("platform", kText, kNotNull),
                  Col("app_version", kText), Col("device_id", kText, kNotNull),
                  Col("user_id", kUuid), Col("source", kText, kNotNull, Text("desktop_shell")),
                  Col("metadata", kJsonb, kNotNull, EmptyObject()), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kSetNull)},
      .indexes = {IndexOn(t, {"user_id"}), IndexOn(t, {"device_id", "created_at"}),
                  IndexOn(t, {"created_at"})},
  };
}

Table UserPlatformActivity() {
  const std::string t = "user_platform_activity";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("platform", kText, kNotNull),
                  Col("app_version", kText), Col("last_active_at", kTimestamptz, kNotNull),
                  CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id", "platform"})},
      .owner_column = "user_id",
  };
}

// A table a later version adds, with everything it has.
Table AddedIn(int version, Table table) {
  table.added_in = version;
  for (Column& column : table.columns) column.added_in = version;
  for (ForeignKey& key : table.foreign_keys) key.added_in = version;
  for (UniqueKey& key : table.unique_keys) key.added_in = version;
  for (Index& index : table.indexes) index.added_in = version;
  for (Check& check : table.checks) check.added_in = version;
  return table;
}

// Written by the administration console; the client reads whether a flow is on (a missing row
// means on).
Table EmailFlowSettings() {
  const std::string t = "email_flow_settings";
  return AddedIn(
      2, Table{
             .name = t,
             .columns = {Id(), Col("email_type", kText, kNotNull),
                         Col("enabled", kBoolean, kNotNull, Boolean(true)), CreatedAt()},
             .unique_keys = {Unique(t, {"email_type"})},
             .seed_rows = {{.values = {{"id", "6b1f8a52-3c0e-4d7a-9b25-0f4e1c7d2a91"},
                                       {"email_type", "welcome"},
                                       {"enabled", "true"},
                                       {"created_at", "2026-12-14T00:00:00.000+00:00"}}}},
         });
}

// Accounts' own state, never reachable through /rest/v1: sessions with their hashed refresh
// tokens, the hashed tokens of e-mailed links, rate-limit counters, and the outbox of a server
// without a mail server.
Table AuthSessions() {
  const std::string t = "auth_sessions";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("sign_in_method", kText, kNotNull),
                  CreatedAt(), UpdatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .indexes = {IndexOn(t, {"user_id"})},
      .exposed = false,
  };
}

// A token is live until `revoked_at`; a rotated one is still accepted for a few seconds after.
Table AuthRefreshTokens() {
  const std::string t = "auth_refresh_tokens";
  return Table{
      .name = t,
      .columns = {Id(), Col("session_id", kUuid, kNotNull), Col("token_hash", kText, kNotNull),
                  Col("revoked_at", kTimestamptz), CreatedAt()},
      .foreign_keys = {References(t, "session_id", "auth_sessions", kCascade)},
      .unique_keys = {Unique(t, {"token_hash"})},
      .indexes = {IndexOn(t, {"session_id"})},
      .exposed = false,
  };
}

// One pending link per account and purpose: a new one replaces the last.
Table AuthOneTimeTokens() {
  const std::string t = "auth_one_time_tokens";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("token_type", kText, kNotNull),
                  Col("token_hash", kText, kNotNull), Col("sent_to", kText, kNotNull), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id", "token_type"}), Unique(t, {"token_hash"})},
      .exposed = false,
  };
}

// Hits of one bucket (an action and who does it) since `window_start`.
Table AuthRateLimits() {
  const std::string t = "auth_rate_limits";
  return Table{
      .name = t,
      .columns = {Id(), Col("bucket", kText, kNotNull), Col("window_start", kTimestamptz, kNotNull),
                  Col("hits", kInteger, kNotNull), CreatedAt()},
      .unique_keys = {Unique(t, {"bucket"})},
      .indexes = {IndexOn(t, {"window_start"})},
      .exposed = false,
  };
}

Table MailOutbox() {
  const std::string t = "mail_outbox";
  return Table{
      .name = t,
      .columns = {Id(), Col("recipient", kText, kNotNull), Col("subject", kText, kNotNull),
                  Col("body_text", kText, kNotNull), Col("body_html", kText), CreatedAt()},
      .indexes = {IndexOn(t, {"created_at"})},
      .exposed = false,
  };
}

// File storage's and the server functions' own state, never reachable through /rest/v1: object
// bytes on PostgreSQL (base64; on SQLite objects are files and this table stays empty), captcha
// checks whose passes sign-up consumes (OD-1), the welcome-mail log (OD-2) and support feedback
// that administrators read (OD-62).
Table StorageObjects() {
  const std::string t = "storage_objects";
  return Table{
      .name = t,
      .columns = {Id(), Col("bucket_id", kText, kNotNull), Col("name", kText, kNotNull),
                  Col("owner_id", kUuid), Col("content_type", kText, kNotNull),
                  Col("cache_max_age", kInteger, kNotNull), Col("size", kInteger, kNotNull),
                  Col("content", kText, kNotNull), CreatedAt()},
      .unique_keys = {Unique(t, {"bucket_id", "name"})},
      .exposed = false,
  };
}

Table CaptchaChecks() {
  const std::string t = "captcha_checks";
  return Table{
      .name = t,
      .columns = {Id(), Col("client_address", kText, kNotNull), Col("token_hash", kText, kNotNull),
                  Col("passed", kBoolean, kNotNull), Col("consumed_at", kTimestamptz), CreatedAt()},
      .indexes = {IndexOn(t, {"client_address", "created_at"}), IndexOn(t, {"token_hash"}),
                  IndexOn(t, {"created_at"})},
      .exposed = false,
  };
}

Table WelcomeEmails() {
  const std::string t = "welcome_emails";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id"})},
      .exposed = false,
  };
}

Table FeedbackSubmissions() {
  const std::string t = "feedback_submissions";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("email", kText),
                  Col("feedback_type", kText, kNotNull), Col("subject", kText, kNotNull),
                  Col("message", kText, kNotNull), Col("metadata", kJsonb, kNotNull, EmptyObject()),
                  CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .indexes = {IndexOn(t, {"user_id", "created_at"})},
      .exposed = false,
  };
}

}  // namespace

const Catalogue& Catalogue::Current() {
  static const Catalogue catalogue({
      Users(),
      Series(),
      Books(),
      Profiles(),
      UserRoles(),
      UserOnboarding(),
      Parts(),
      Chapters(),
      Sections(),
      SectionVersions(),
      DailyWordCounts(),
      WritingSessions(),
      WritingChallenges(),
      UserChallengeParticipants(),
      BookCollaborators(),
      BookInvitations(),
      Comments(),
      SeriesEntity("series_characters", CharacterColumns("series_id")),
      SeriesEntity("series_locations", LocationColumns("series_id")),
      BookCopyOf("book_characters", CharacterColumns("book_id"), "series_character_id",
                 "series_characters"),
      BookCopyOf("book_locations", LocationColumns("book_id"), "series_location_id",
                 "series_locations"),
      BookPlotArcs(),
      SparkjarIdeas(),
      DesktopAppEvents(),
      UserPlatformActivity(),
      AuthSessions(),
      AuthRefreshTokens(),
      AuthOneTimeTokens(),
      AuthRateLimits(),
      MailOutbox(),
      StorageObjects(),
      CaptchaChecks(),
      WelcomeEmails(),
      FeedbackSubmissions(),
      EmailFlowSettings(),
  });
  return catalogue;
}

}  // namespace lumeric::schema
