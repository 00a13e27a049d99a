#include "rest/write_hooks.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <boost/json.hpp>
#include <cctype>
#include <charconv>

#include "rest/db_errors.h"
#include "rest/json_canonical.h"
#include "rest/sql_writer.h"
#include "rest/value_codec.h"
#include "schema/ddl.h"

namespace lumeric::rest {

using schema::ColumnType;

std::string NewUuid() {
  static const bool initialised = sodium_init() >= 0;
  (void)initialised;
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0F];
  }
  return out;
}

namespace {

constexpr int64_t kSevenDaysMillis = 7LL * 24 * 60 * 60 * 1000;
constexpr int64_t kSessionGapMillis = 30LL * 60 * 1000;
constexpr size_t kMaxHandleLength = 30;
constexpr size_t kMaxBioCharacters = 280;

std::optional<std::string> DefaultOf(const schema::Column& column) {
  switch (column.default_value.kind) {
    case schema::ColumnDefault::Kind::kNone:
      return std::nullopt;
    case schema::ColumnDefault::Kind::kEmptyArray:
      return "[]";
    case schema::ColumnDefault::Kind::kEmptyObject:
      return "{}";
    default:
      return column.default_value.value;
  }
}

int64_t IntegerOf(std::string_view text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

void TrimColumn(Row& row, std::string_view column) {
  if (const auto& value = row.Get(column)) row.Set(column, Trimmed(*value));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The first `count` characters (code points) of UTF-8 text.
std::string FirstCharacters(std::string_view text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

std::optional<boost::json::object> ObjectOf(const Row& row, std::string_view column) {
  const auto& text = row.Get(column);
  if (!text) return std::nullopt;
  auto value = ParseJson(*text);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(value->as_object());
}

void SetObject(Row& row, std::string_view column, const boost::json::object& object) {
  std::string text;
  AppendCanonicalJson(object, text);
  row.Set(column, std::move(text));
}

// The handle lower-cased, kept to a-z, 0-9 and `_`, at most 30 characters; empty means none.
// The bio at most 280 characters. The avatar column mirrors metadata.avatar_url (OD-6).
void NormaliseProfile(Row& row) {
  auto metadata = ObjectOf(row, "metadata");
  if (!metadata) return;
  if (const auto* handle = metadata->if_contains("handle")) {
    std::string normal;
    if (handle->is_string()) {
      for (const char c : Lower(handle->get_string())) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') normal += c;
      }
    }
    normal.resize(std::min(normal.size(), kMaxHandleLength));
    if (normal.empty()) {
      metadata->erase("handle");
    } else {
      (*metadata)["handle"] = normal;
    }
  }
  if (auto* bio = metadata->if_contains("bio"); bio != nullptr && bio->is_string()) {
    *bio = FirstCharacters(bio->get_string(), kMaxBioCharacters);
  }
  const auto* avatar = metadata->if_contains("avatar_url");
  row.Set("avatar_url", avatar != nullptr && avatar->is_string()
                            ? std::optional<std::string>(std::string(avatar->get_string()))
                            : std::nullopt);
  SetObject(row, "metadata", *metadata);
}

// The value lists of onboarding answers; a value outside them breaks the column's check.
ApiStatus CheckOnboarding(const Row& row) {
  struct Listed {
    std::string_view column;
    std::vector<std::string_view> values;
  };
  static const Listed kLists[] = {
      {"writing_goal",
       {"finish_first_book", "finish_wip", "stay_organized", "write_consistently",
        "improve_writing", "collaboration"}},
      {"genre",
       {"Fiction", "Nonfiction", "Fantasy", "Romance", "Thriller", "Sci-Fi", "Memoir", "Other"}},
      {"stage", {"just_starting", "outline_in_progress", "first_draft", "revising", "unsure"}},
      {"support_needs",
       {"organization", "consistency", "editing", "outlining", "motivation", "collaboration"}},
  };
  for (const auto& list : kLists) {
    const auto& cell = row.Get(list.column);
    if (!cell) continue;
    std::vector<std::string> values;
    if (list.column == "support_needs") {
      const auto array = ArrayValue(*cell);
      for (const auto& element : array ? array->get_array() : boost::json::array()) {
        values.push_back(element.is_string() ? std::string(element.get_string()) : "");
      }
    } else {
      values.push_back(*cell);
    }
    for (const auto& value : values) {
      if (std::find(list.values.begin(), list.values.end(), value) == list.values.end()) {
        return ApiError{"23514",
                        "new row for relation \"user_onboarding\" violates check constraint "
                        "\"user_onboarding_" +
                            std::string(list.column) + "_check\"",
                        std::nullopt, std::nullopt};
      }
    }
  }
  return Done{};
}

bool IsEmptyObject(const std::optional<std::string>& text) {
  if (!text) return true;
  const auto value = ParseJson(*text);
  return value && value->is_object() && value->get_object().empty();
}

}  // namespace

bool WriteHooks::IsServiceColumn(const schema::Table& table, std::string_view column) {
  const schema::Column* found = table.FindColumn(column);
  return found != nullptr && found->service;
}

void WriteHooks::Stamp(const schema::Table& table, Row& row, bool insert) {
  const std::string now = FormatTimestampMillis(clock_.NextMillis());
  if (table.FindColumn("updated_at") != nullptr) row.Set("updated_at", now);
  if (insert && table.FindColumn("created_at") != nullptr) row.Set("created_at", now);
}

ApiStatus WriteHooks::BeforeInsert(const schema::Table& table, Row& row) {
  for (const auto& column : table.columns) {
    if (!row.Has(column.name)) row.Set(column.name, DefaultOf(column));
    // A form's null for a list or object that has a default stores the default.
    const bool structured = column.type == ColumnType::kJsonb || IsArrayType(column.type);
    if (structured && column.not_null && row.IsNull(column.name)) {
      row.Set(column.name, DefaultOf(column));
    }
  }
  const std::string& key = table.primary_key.front();
  if (key == "id" && row.IsNull("id")) row.Set("id", NewUuid());
  const std::string& owner = table.owner_column;
  if (!owner.empty() && row.IsNull(owner) && context_.signed_in()) {
    row.Set(owner, context_.caller.user_id);
  }
  Stamp(table, row, true);
  const std::string now(row.Text("created_at"));

  if (table.name == "profiles") {
    NormaliseProfile(row);
  } else if (table.name == "books") {
    row.Set("current_word_count", "0");
    // The first book of its owner, counted when it is made.
    SqlWriter sql(transaction_.engine());
    sql << "SELECT COUNT(*) FROM \"books\" WHERE \"user_id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("user_id"));
    auto others = Run(transaction_, std::move(sql).Finish());
    if (!others.ok()) return others.error();
    const bool first = others->rows.empty() || others->rows[0][0].value_or("0") == "0";
    row.Set("metadata", first ? "{\"is_first_project\":true}" : "{\"is_first_project\":false}");
  } else if (table.name == "parts" || table.name == "chapters") {
    row.Set("word_count", "0");  // a new part or chapter holds no sections yet
  } else if (table.name == "section_versions") {
    if (context_.signed_in()) row.Set("created_by", context_.caller.user_id);
  } else if (table.name == "user_challenge_participants") {
    // OD-25: the baseline is the author's total when joining, whatever the client sent.
    SqlWriter sql(transaction_.engine());
    sql << "SELECT COALESCE(SUM(\"current_word_count\"), 0) FROM \"books\" WHERE \"user_id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("user_id"));
    auto total = Run(transaction_, std::move(sql).Finish());
    if (!total.ok()) return total.error();
    row.Set("baseline_word_count",
            total->rows.empty() ? std::string("0") : total->rows[0][0].value_or("0"));
    row.Set("joined_at", now);
  } else if (table.name == "book_invitations") {
    if (const auto& email = row.Get("email")) row.Set("email", Lower(Trimmed(*email)));
    row.Set("expires_at", FormatTimestampMillis(*ParseTimestampMillis(now) + kSevenDaysMillis));
  } else if (table.name == "comments") {
    TrimColumn(row, "content");
  } else if (table.name == "writing_challenges" || table.name == "series") {
    TrimColumn(row, "name");
  } else if (table.name == "sparkjar_ideas") {
    TrimColumn(row, "title");
  } else if (table.name == "user_onboarding") {
    return CheckOnboarding(row);
  }
  return Done{};
}

ApiStatus WriteHooks::BeforeUpdate(const schema::Table& table, const Row& before, Row& after) {
  for (const auto& column : table.columns) {
    if (IsServiceColumn(table, column.name)) after.Set(column.name, before.Get(column.name));
    const bool structured = column.type == ColumnType::kJsonb || IsArrayType(column.type);
    if (structured && column.not_null && after.IsNull(column.name)) {
      after.Set(column.name, DefaultOf(column));
    }
  }
  Stamp(table, after, false);

  if (table.name == "profiles") {
    NormaliseProfile(after);
  } else if (table.name == "books") {
    // OD-17: moving a book to another series drops its primary flag unless the same update
    // sets the flag itself.
    if (!SameValue(ColumnType::kUuid, before.Get("series_id"), after.Get("series_id")) &&
        SameValue(ColumnType::kBoolean, before.Get("is_series_primary"),
                  after.Get("is_series_primary"))) {
      after.Set("is_series_primary", "false");
    }
    // is_first_project is the service's, whatever a saved metadata object says.
    const auto kept = ObjectOf(before, "metadata");
    auto metadata = ObjectOf(after, "metadata");
    if (kept && metadata && kept->contains("is_first_project")) {
      (*metadata)["is_first_project"] = kept->at("is_first_project");
      SetObject(after, "metadata", *metadata);
    }
  } else if (table.name == "daily_word_counts") {
    // OD-23: a failed start of tracking must not replace a real baseline with nothing.
    if (IsEmptyObject(after.Get("baseline_word_counts")) &&
        !IsEmptyObject(before.Get("baseline_word_counts"))) {
      after.Set("baseline_word_counts", before.Get("baseline_word_counts"));
    }
  } else if (table.name == "comments") {
    TrimColumn(after, "content");
  } else if (table.name == "writing_challenges" || table.name == "series") {
    TrimColumn(after, "name");
  } else if (table.name == "sparkjar_ideas") {
    TrimColumn(after, "title");
  } else if (table.name == "user_onboarding") {
    return CheckOnboarding(after);
  }
  return Done{};
}

ApiStatus WriteHooks::BeforeDelete(const schema::Table& table, const Row& before) {
  if (table.name != "series") return Done{};
  // OD-17: the foreign key nulls series_id; order and primary flag go with it.
  SqlWriter sql(transaction_.engine());
  sql << "UPDATE \"books\" SET \"series_order\" = NULL, \"is_series_primary\" = FALSE WHERE "
         "\"series_id\" = ";
  sql.TypedParam(ColumnType::kUuid, before.Get("id"));
  auto done = Run(transaction_, std::move(sql).Finish());
  if (!done.ok()) return done.error();
  return Done{};
}

namespace {

void AddIfSet(std::set<std::string>& set, const std::optional<std::string>& value) {
  if (value) set.insert(*value);
}

// `"id"` is one of the parents (`parent_column`) of the chapters `chapters`: with one chapter a
// key look-up, which engines plan better than a list.
void IdOfChaptersParent(SqlWriter& sql, std::string_view parent_column,
                        const std::set<std::string>& chapters) {
  sql << (chapters.size() == 1 ? "\"id\" = " : "\"id\" IN ") << "(SELECT m.";
  sql.Name(parent_column);
  sql << " FROM \"chapters\" AS m WHERE ";
  sql.InList("m.\"id\"", ColumnType::kUuid, {chapters.begin(), chapters.end()});
  sql << ")";
}

bool Differs(ColumnType type, const Row& before, const Row& after, std::string_view column) {
  return !SameValue(type, before.Get(column), after.Get(column));
}

}  // namespace

ApiStatus WriteHooks::AfterInsert(const schema::Table& table, const Row& row) {
  if (table.name == "sections") {
    AddIfSet(dirty_chapters_, row.Get("chapter_id"));
    AddIfSet(written_chapters_, row.Get("chapter_id"));
  }
  return Done{};
}

ApiStatus WriteHooks::AfterUpdate(const schema::Table& table, const Row& before, const Row& after) {
  if (table.name == "chapters") {
    if (Differs(ColumnType::kUuid, before, after, "part_id") ||
        Differs(ColumnType::kUuid, before, after, "book_id")) {
      AddIfSet(dirty_parts_, before.Get("part_id"));
      AddIfSet(dirty_parts_, after.Get("part_id"));
    }
    if (Differs(ColumnType::kUuid, before, after, "book_id")) {
      AddIfSet(dirty_books_, before.Get("book_id"));
      AddIfSet(dirty_books_, after.Get("book_id"));
    }
  } else if (table.name == "sections") {
    AddIfSet(written_chapters_, before.Get("chapter_id"));
    AddIfSet(written_chapters_, after.Get("chapter_id"));
    if (Differs(ColumnType::kInteger, before, after, "word_count") ||
        Differs(ColumnType::kUuid, before, after, "chapter_id")) {
      AddIfSet(dirty_chapters_, before.Get("chapter_id"));
      AddIfSet(dirty_chapters_, after.Get("chapter_id"));
    }
    // OD-24 counts a user's growth only; imports and the service's writes are not writing.
    const int64_t words =
        IntegerOf(after.Text("word_count")) - IntegerOf(before.Text("word_count"));
    if (context_.signed_in() && words > 0) {
      growth_.push_back({std::string(after.Text("chapter_id")), words});
    }
  }
  return Done{};
}

ApiStatus WriteHooks::AfterDelete(const schema::Table& table, const Row& before) {
  if (table.name == "chapters") {
    // Its sections went with it (cascade).
    AddIfSet(dirty_parts_, before.Get("part_id"));
    AddIfSet(dirty_books_, before.Get("book_id"));
  } else if (table.name == "sections") {
    AddIfSet(dirty_chapters_, before.Get("chapter_id"));
    AddIfSet(written_chapters_, before.Get("chapter_id"));
  }
  return Done{};
}

// OD-24: growth adds to the user's open session for the section's book, or opens one when the
// last activity is more than 30 minutes old. The insert finds no open session exactly when the
// update found none, so both go out together.
void WriteHooks::AddWritingSession(const Growth& growth, std::vector<SqlStatement>& batch) {
  const int64_t now = clock_.NextMillis();
  const std::string now_text = FormatTimestampMillis(now);
  const std::string since_text = FormatTimestampMillis(now - kSessionGapMillis);
  const std::string& chapter = growth.chapter_id;
  const std::string& me = context_.caller.user_id;

  SqlWriter update(transaction_.engine());
  update << "UPDATE \"writing_sessions\" SET \"words_written\" = \"words_written\" + ";
  update.TypedParam(ColumnType::kInteger, std::to_string(growth.words));
  update << ", \"last_activity_at\" = ";
  update.TypedParam(ColumnType::kTimestamptz, now_text);
  update
      << " WHERE \"id\" = (SELECT w.\"id\" FROM \"writing_sessions\" AS w WHERE w.\"user_id\" = ";
  update.TypedParam(ColumnType::kUuid, me);
  update << " AND w.\"book_id\" = (SELECT c.\"book_id\" FROM \"chapters\" AS c WHERE c.\"id\" = ";
  update.TypedParam(ColumnType::kUuid, chapter);
  update << ") AND w.\"last_activity_at\" >= ";
  update.TypedParam(ColumnType::kTimestamptz, since_text);
  update << " ORDER BY w.\"last_activity_at\" DESC LIMIT 1)";
  batch.push_back(std::move(update).Finish());

  SqlWriter insert(transaction_.engine());
  insert << "INSERT INTO \"writing_sessions\" (\"id\", \"user_id\", \"book_id\", \"started_at\", "
            "\"last_activity_at\", \"words_written\", \"created_at\") SELECT ";
  insert.TypedParam(ColumnType::kUuid, NewUuid());
  insert << ", ";
  const std::string user = insert.Capture([&] { insert.TypedParam(ColumnType::kUuid, me); });
  insert << user << ", c.\"book_id\", ";
  const std::string at =
      insert.Capture([&] { insert.TypedParam(ColumnType::kTimestamptz, now_text); });
  insert << at << ", " << at << ", ";
  insert.TypedParam(ColumnType::kInteger, std::to_string(growth.words));
  insert << ", " << at << " FROM \"chapters\" AS c WHERE c.\"id\" = ";
  insert.TypedParam(ColumnType::kUuid, chapter);
  insert << " AND NOT EXISTS (SELECT 1 FROM \"writing_sessions\" AS w WHERE w.\"user_id\" = "
         << user << " AND w.\"book_id\" = c.\"book_id\" AND w.\"last_activity_at\" >= ";
  insert.TypedParam(ColumnType::kTimestamptz, since_text);
  insert << ")";
  batch.push_back(std::move(insert).Finish());
}

// One batch, in an order every request shares so that rows are locked in the same order:
// chapter sums, part sums, sessions, books. None of them needs an answer of another.
ApiStatus WriteHooks::Finish(RunAt when) {
  const db::Engine engine = transaction_.engine();
  std::vector<SqlStatement> batch;
  const std::vector<std::string> chapters(dirty_chapters_.begin(), dirty_chapters_.end());
  if (!chapters.empty()) {
    SqlWriter sql(engine);
    sql << "UPDATE \"chapters\" SET \"word_count\" = (SELECT COALESCE(SUM(s.\"word_count\"), 0) "
           "FROM \"sections\" AS s WHERE s.\"chapter_id\" = \"chapters\".\"id\") WHERE ";
    sql.InList("\"id\"", ColumnType::kUuid, chapters);
    batch.push_back(std::move(sql).Finish());
  }
  if (!chapters.empty() || !dirty_parts_.empty()) {
    // The parts of the re-summed chapters, read after their sums are stored.
    SqlWriter sql(engine);
    sql << "UPDATE \"parts\" SET \"word_count\" = (SELECT COALESCE(SUM(c.\"word_count\"), 0) "
           "FROM \"chapters\" AS c WHERE c.\"part_id\" = \"parts\".\"id\") WHERE ";
    if (!dirty_parts_.empty()) {
      sql.InList("\"id\"", ColumnType::kUuid, {dirty_parts_.begin(), dirty_parts_.end()});
      if (!chapters.empty()) sql << " OR ";
    }
    if (!chapters.empty()) IdOfChaptersParent(sql, "part_id", dirty_chapters_);
    batch.push_back(std::move(sql).Finish());
  }
  // Sessions before the book, so the busiest rows (session, book) are held the shortest time.
  for (const Growth& growth : growth_) AddWritingSession(growth, batch);
  // The sum of the chapters' sums, stored above: the same total as over every section, without
  // visiting each section of the book on every save.
  constexpr std::string_view kBookTotal =
      "\"current_word_count\" = (SELECT COALESCE(SUM(c.\"word_count\"), 0) FROM \"chapters\" AS "
      "c WHERE c.\"book_id\" = \"books\".\"id\")";
  if (!written_chapters_.empty()) {
    // Section writes count as work on the book: its updated_at, and its total when a chapter's
    // sum was stored again (a save that keeps its word count leaves every total as it was).
    SqlWriter sql(engine);
    sql << "UPDATE \"books\" SET ";
    if (!chapters.empty()) sql << kBookTotal << ", ";
    sql << "\"updated_at\" = ";
    sql.TypedParam(ColumnType::kTimestamptz, FormatTimestampMillis(clock_.NextMillis()));
    sql << " WHERE ";
    IdOfChaptersParent(sql, "book_id", written_chapters_);
    batch.push_back(std::move(sql).Finish());
  }
  if (!dirty_books_.empty()) {
    SqlWriter sql(engine);
    sql << "UPDATE \"books\" SET " << kBookTotal << " WHERE ";
    sql.InList("\"id\"", ColumnType::kUuid, {dirty_books_.begin(), dirty_books_.end()});
    batch.push_back(std::move(sql).Finish());
  }
  dirty_chapters_.clear();
  dirty_parts_.clear();
  growth_.clear();
  written_chapters_.clear();
  dirty_books_.clear();
  if (batch.empty()) return Done{};
  return RunOrQueue(std::move(batch), when);
}

ApiStatus WriteHooks::RunOrQueue(std::vector<SqlStatement> statements, RunAt when) {
  if (when == RunAt::kCommit) {
    transaction_.RunBeforeCommit(std::move(statements));
    return Done{};
  }
  auto done = RunBatch(transaction_, statements);
  if (!done.ok()) return done.error();
  return Done{};
}

ApiError WriteHooks::Explain(const schema::Table& table, ApiError error) {
  if (table.name == "profiles" && error.code == "23505" &&
      error.message.find("profiles_handle_key") != std::string::npos) {
    error.message = "handle already taken";
    error.details = std::nullopt;
  }
  return error;
}

}  // namespace lumeric::rest
