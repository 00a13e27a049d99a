// The progress area: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

// One row per user per day: the unique key on (user_id, date) keeps a second row for the same day
// out, and the check keeps words_written at zero or more. The two JSONB columns start as an empty
// object. This is the only table in this area with an updated_at stamp. Deleting the user deletes
// their rows.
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

// Sessions carry no uniqueness, so a user may hold any number of them for the same book. Deleting
// either the user or the book cascades. No owner_column is set here, unlike the other per-user
// tables in this area.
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

// Challenges belong to no user: there is no user_id, foreign key or owner_column. The checks allow
// a one-day challenge (start_date equal to end_date) but refuse a word_goal of zero.
// daily_word_goal and nano_year may be NULL and have no check.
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

// One row per user and challenge, enforced by the unique key. baseline_word_count and joined_at
// are wrapped in Service, as no other column here is. words_written starts at 0 and status at
// "active", with no check on either. Deleting the user or the challenge deletes the row.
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

}  // namespace lumeric::schema::tables
