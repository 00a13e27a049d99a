#include "rest/word_totals.h"

#include "rest/write_hooks.h"
#include "store/ids.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

constexpr int64_t kSessionGapMillis = 30LL * 60 * 1000;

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

}  // namespace

void WordTotals::SectionsChanged(const std::optional<std::string>& chapter) {
  AddIfSet(dirty_chapters_, chapter);
}

void WordTotals::SectionWritten(const std::optional<std::string>& chapter) {
  AddIfSet(written_chapters_, chapter);
}

void WordTotals::PartChanged(const std::optional<std::string>& part) {
  AddIfSet(dirty_parts_, part);
}

void WordTotals::BookChanged(const std::optional<std::string>& book) {
  AddIfSet(dirty_books_, book);
}

void WordTotals::Grew(const std::string& chapter, int64_t words) {
  growth_.push_back({chapter, words});
}

void WordTotals::AddWritingSession(db::Engine engine, const AccessContext& context,
                                   const Clock& clock, const Growth& growth,
                                   std::vector<SqlStatement>& batch) const {
  const int64_t now = clock.NowMillis();
  const std::string now_text = store::FormatTimestampMillis(now);
  const std::string since_text = store::FormatTimestampMillis(now - kSessionGapMillis);
  const std::string& chapter = growth.chapter_id;
  const std::string& me = context.caller.user_id;

  SqlWriter update(engine);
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

  SqlWriter insert(engine);
  insert << "INSERT INTO \"writing_sessions\" (\"id\", \"user_id\", \"book_id\", \"started_at\", "
            "\"last_activity_at\", \"words_written\", \"created_at\") SELECT ";
  insert.TypedParam(ColumnType::kUuid, store::NewUuid());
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
std::vector<SqlStatement> WordTotals::Take(db::Engine engine, const AccessContext& context,
                                           const Clock& clock) {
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
  for (const Growth& growth : growth_) AddWritingSession(engine, context, clock, growth, batch);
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
    sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(clock.NowMillis()));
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
  return batch;
}

}  // namespace lumeric::rest
