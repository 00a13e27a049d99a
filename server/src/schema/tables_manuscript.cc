// The manuscript area: see tables.h.
#include "schema/tables.h"

namespace lumeric::schema::tables {

namespace {

// What a chapter is for, in at most 500 characters.
Column PurposeColumn() {
  Column purpose = Col("purpose", kText);
  // The length limit is set on the Column after Col builds it; purpose has no not-null flag.
  purpose.max_length = 500;
  return purpose;
}

// Invitations are matched to accounts by their address, which accounts keep lower-cased.
Column InvitedEmail() {
  Column email = Trimmed(Col("email", kText, kNotNull));
  // The lowercase flag is set on the column that Trimmed already returned, so the email column
  // carries both settings.
  email.lowercase = true;
  return email;
}

}  // namespace

Table Books() {
  const std::string t = "books";
  // Passing false where other columns pass kNotNull, as for book_type, leaves the column nullable
  // while it still defaults to fiction. A book goes with its user but survives its series:
  // deleting the series nulls series_id. The unique key on series_id applies only to rows where
  // is_series_primary holds, so a series has at most one primary book; books with a null series_id
  // never clash, since SQL treats nulls as distinct. target_word_count must be zero or more;
  // current_word_count, wrapped in Service, has no such check.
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

Table Parts() {
  const std::string t = "parts";
  // Parts are deleted with their book. order_index starts at 0 and has no unique key, so several
  // new parts can tie until reordered; word_count is wrapped in Service and starts at 0 like
  // target_word_count.
  return Table{
      .name = t,
      .columns = {Id(), Col("book_id", kUuid, kNotNull), Col("title", kText, kNotNull),
                  Col("order_index", kInteger, kNotNull, Number("0")),
                  Col("target_word_count", kInteger, kNotNull, Number("0")),
                  Service(Col("word_count", kInteger, kNotNull, Number("0"))), CreatedAt(),
                  UpdatedAt()},
      .foreign_keys = {References(t, "book_id", "books", kCascade)},
      .indexes = {IndexOn(t, {"book_id"})},
  };
}

Table Chapters() {
  const std::string t = "chapters";
  // A chapter always belongs to a book and may belong to a part; deleting the part nulls part_id,
  // leaving the chapter directly under its book, while deleting the book removes it. status is
  // nullable (false in the not-null position) with draft as its default.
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
  // Sections are deleted with their chapter, and so, through the chapter, with its book. Unlike in
  // parts and chapters, word_count here is a plain column, not wrapped in Service.
  return Table{
      .name = t,
      .columns = {Id(), Col("chapter_id", kUuid, kNotNull), Col("title", kText, kNotNull),
                  Col("order_index", kInteger, kNotNull, Number("0")),
                  Col("word_count", kInteger, kNotNull, Number("0")),
                  Col("target_word_count", kInteger, kNotNull, Number("0")),
                  Col("status", kText, false, Text("draft")), CreatedAt(), UpdatedAt(),
                  // Last, so that reading the small columns never walks the text's overflow
                  // pages on SQLite (moved there by version 3).
                  Col("content", kJsonb, kNotNull, EmptyObject())},
      .foreign_keys = {References(t, "chapter_id", "chapters", kCascade)},
      // Covers the word sums.
      .indexes = {IndexOn(t, {"chapter_id", "word_count"})},
  };
}

Table SectionVersions() {
  const std::string t = "section_versions";
  // Snapshots are deleted with their section, but deleting the user who made one only nulls
  // created_by, so the history survives the account. content and word_count are nullable here,
  // unlike in sections. The (section_id, created_at DESC) index lists a section's versions newest
  // first.
  return Table{
      .name = t,
      .columns = {Id(), Col("section_id", kUuid, kNotNull), Col("content", kJsonb),
                  Col("word_count", kInteger), Col("snapshot_type", kText),
                  Col("version_type", kText), Service(Col("created_by", kUuid)),
                  Col("notes", kText), CreatedAt()},
      .foreign_keys = {References(t, "section_id", "sections", kCascade),
                       References(t, "created_by", "users", kSetNull)},
      .indexes = {IndexOn(t, {"section_id", "created_at DESC"}), IndexOn(t, {"created_by"})},
  };
}

Table BookCollaborators() {
  const std::string t = "book_collaborators";
  // The unique (book_id, user_id) key gives a user one row, and so one role, per book; because it
  // leads with book_id it also serves lookups by book, which is why only user_id gets its own
  // index. Removing either the book or the user removes the membership.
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

Table BookInvitations() {
  const std::string t = "book_invitations";
  // The unique key applies only while status is pending: a second pending invitation of the same
  // address to the same book is refused, but once the first leaves pending a new one may be sent.
  // expires_at is not null and has no default, so every insert must supply it.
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
  // book_id is stored beside section_id and both cascade, so a comment goes with either. Replies
  // point to their parent through parent_comment_id, which cascades within this table: deleting a
  // comment deletes its replies, their replies and so on. Deleting the resolving user only nulls
  // resolved_by. The (section_id, parent_comment_id, created_at) index serves reading a section's
  // threads in order.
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

}  // namespace lumeric::schema::tables
