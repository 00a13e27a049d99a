// Telemetry and support: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

// user_id may be NULL, and kSetNull keeps a deleted user's events with user_id cleared. device_id
// is required, so events still group by device. source defaults to "desktop_shell". The table has
// no owner_column.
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

// One row per user and platform, by the unique key, holding that platform's last_active_at and
// app_version. Deleting the user cascades.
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

// Support feedback that administrators read (OD-62).
Table FeedbackSubmissions() {
  const std::string t = "feedback_submissions";
  // Unlike the other two telemetry tables, this one sets exposed to false. Its index leads with
  // user_id, then created_at.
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

}  // namespace lumeric::schema::tables
