// The server functions' and storage's own state: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

// File storage's and the server functions' own state, never reachable through /rest/v1: object
// bytes on PostgreSQL (base64; on SQLite objects are files and this table stays empty), captcha
// checks whose passes sign-up consumes (OD-1) and the welcome-mail log (OD-2).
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

// Addresses of stored objects that a write stopped naming (a character deleted, its image
// replaced), queued in that write's transaction; storage removes each after the commit once no
// row names it (storage/released_objects.h).
Table StorageReleasedObjects() {
  const std::string t = "storage_released_objects";
  return AddedIn(6, Table{
                        .name = t,
                        .columns = {Id(), Col("address", kText, kNotNull), CreatedAt()},
                        .unique_keys = {Unique(t, {"address"})},
                        .exposed = false,
                    });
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

}  // namespace lumeric::schema::tables
