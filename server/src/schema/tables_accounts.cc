// The accounts area: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

// The accounts store; `profiles` is its public face.
Table Users() {
  // The name in `t` feeds every constraint name built from tables.h, so Unique(t, {"email"})
  // yields users_email_key and CheckOn(t, "email", ...) yields users_email_check. The check means
  // any stored email is already lower case, so the unique key also keeps out two addresses that
  // differ only in case.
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

// Profiles shares its id with users through the cascading id foreign key, so deleting an account
// deletes its profile. featured_project_id references books, which is why Books comes before
// Profiles in Catalogue::Current; deleting that book sets the column to null.
Table Profiles() {
  const std::string t = "profiles";
  // The handle key is over an expression, not columns, so its name is written out; Unique() could
  // not build it. It compares handles case-insensitively, and rows whose handle is missing or
  // empty are left out, so any number of them may exist.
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

// A user may hold several roles, but each at most once; Joined builds the key name
// user_roles_user_id_role_key from the two columns.
Table UserRoles() {
  const std::string t = "user_roles";
  return Table{
      .name = t,
      .columns = {Id(), Col("user_id", kUuid, kNotNull), Col("role", kText, kNotNull), CreatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id", "role"})},
  };
}

// The unique user_id key allows one onboarding row per account. The OneOf lists bound each answer,
// and for support_needs every array element. The version 4 kRebuildTable change in
// Catalogue::Current names this table, so databases made before these lists were checks get them
// too.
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
                  OneOf(Col("stage", kText), {"just_starting", "outline_in_progress", "first_draft",
                                              "revising", "unsure"}),
                  OneOf(Col("support_needs", kTextArray, kNotNull, EmptyArray()),
                        {"organization", "consistency", "editing", "outlining", "motivation",
                         "collaboration"}),
                  Col("completed_at", kTimestamptz), CreatedAt(), UpdatedAt()},
      .foreign_keys = {References(t, "user_id", "users", kCascade)},
      .unique_keys = {Unique(t, {"user_id"})},
      .owner_column = "user_id",
  };
}

// Written by the administration console; the client reads whether a flow is on (a missing row
// means on).
Table EmailFlowSettings() {
  // AddedIn stamps version 2 on the table and on each column, key and check within it. The unique
  // email_type gives one switch per mail type, and the seed row stores the welcome flow explicitly
  // as on.
  const std::string t = "email_flow_settings";
  return AddedIn(2,
                 Table{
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
  // Deleting a user cascades to its sessions, and through the auth_refresh_tokens foreign key to
  // their tokens. The user_id index serves finding and deleting an account's sessions.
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
  // Only a hash of each token is stored; the unique token_hash key lets a presented token be found
  // by hashing it. Deleting a session removes its tokens through the cascading session_id key.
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
  // The (user_id, token_type) key holds the one pending link per purpose, and token_hash is unique
  // so a link resolves to one row. No separate user_id index is listed; the unique key's index
  // leads with that column.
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
  // The unique bucket key keeps one counter row per bucket. hits has no default, so every insert
  // must supply it. The window_start index serves finding rows by the start of their window. There
  // is no foreign key, so rows are not tied to accounts.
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

// No foreign key ties a message to an account, so outbox rows survive account deletion. body_html
// may be null while body_text may not. IndexOn builds mail_outbox_created_at_idx for reading
// messages by creation time.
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

}  // namespace lumeric::schema::tables
