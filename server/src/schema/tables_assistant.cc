// The assistant: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

// Chats with the writing coach. The `lumeric-ai` function writes every row; the owner reads and
// deletes them, and rates answers.
Table LumericAiSessions() {
  // A session goes with its user (cascade) but outlives its book: deleting the book only nulls
  // book_id, so past chats stay listed. The (user_id, updated_at DESC) index serves listing one
  // user's sessions, most recently updated first. The two flag columns start false and are not
  // null, so they read as false until something sets them.
  const std::string t = "lumeric_ai_sessions";
  return AddedIn(
      6, Table{
             .name = t,
             .columns = {Id(), Col("user_id", kUuid, kNotNull), Service(Col("title", kText)),
                         Col("book_id", kUuid), CreatedAt(), UpdatedAt(),
                         Service(Col("has_negative_feedback", kBoolean, kNotNull, Boolean(false))),
                         Service(Col("has_safety_flag", kBoolean, kNotNull, Boolean(false)))},
             .foreign_keys = {References(t, "user_id", "users", kCascade),
                              References(t, "book_id", "books", kSetNull)},
             .indexes = {IndexOn(t, {"user_id", "updated_at DESC"}), IndexOn(t, {"book_id"})},
             .owner_column = "user_id",
         });
}

Table LumericAiMessages() {
  // This table names no owner_column; each message reaches its user only through session_id, and
  // deleting the session deletes its messages. The (session_id, created_at) index returns a
  // conversation in order. status defaults to success, is_flagged to false and flag_categories to
  // an empty array, so a plain answer needs only session_id, role and content.
  const std::string t = "lumeric_ai_messages";
  return AddedIn(
      6,
      Table{
          .name = t,
          .columns = {Id(), Col("session_id", kUuid, kNotNull),
                      OneOf(Col("role", kText, kNotNull), {"user", "assistant"}),
                      Col("content", kText, kNotNull), CreatedAt(),
                      OneOf(Col("feedback", kText), {"positive", "negative"}),
                      Col("feedback_note", kText),
                      OneOf(Col("status", kText, kNotNull, Text("success")), {"success", "error"}),
                      Col("is_flagged", kBoolean, kNotNull, Boolean(false)),
                      Col("flag_categories", kTextArray, kNotNull, EmptyArray()),
                      Col("error_detail", kText)},
          .foreign_keys = {References(t, "session_id", "lumeric_ai_sessions", kCascade)},
          .indexes = {IndexOn(t, {"session_id", "created_at"})},
      });
}

}  // namespace lumeric::schema::tables
