/*
 * Gathers what the writing coach is told about the author's book, based on where they are: editor,
 * planner or dashboard. CheckScope runs first: it resolves the book from a section when one is
 * given, and checks the caller's role, answering "not found" when the role falls short.
 * ReadCoachContext then builds a CoachContext of headed pieces, each with an order number. The
 * queries run through Reader, which binds the caller's id and turns every database error into one
 * failure. The editor view reads the manuscript in reading order, the open section with the end of
 * the one before and the start of the one after, and an outline centred on the open chapter. The
 * book's plan is added only for co-authors and above.
 */
#include "functions/coach_context.h"

#include <algorithm>
#include <map>

#include "functions/section_content.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::functions {

namespace {

using rest::BookRole;
using schema::ColumnType;
using Rows = std::vector<std::vector<std::optional<std::string>>>;

// How much of a neighbouring section is told: the end of the one before, the start of the one
// after.
constexpr size_t kNeighbourBytes = 1600;
// Cap on the book overview told in the header.
constexpr size_t kOverviewBytes = 1500;
// Most books listed on the dashboard, newest activity first.
constexpr int kDashboardBooks = 20;
// The chapters around the open one told before the plan.
constexpr size_t kNearChapters = 5;

// Display order of the context's parts.
enum Order : int {
  // Kinds are spaced apart so that pieces numbered within a kind stay grouped: outline lines are
  // kOutlineOrder plus the chapter index, and plan lines count up from kPlanOrder.
  kBookOrder = 0,
  kChapterOrder = 100,
  kSceneOrder = 200,
  kBeforeOrder = 300,
  kAfterOrder = 400,
  kOutlineOrder = 1000,
  kPlanOrder = 100000,
};

FunctionError BookNotFound() { return {404, "Book not found"}; }
FunctionError ReadFailure() { return {500, "Your book could not be read. Please try again."}; }

// A SQL NULL reads as an empty string.
std::string CellOf(const std::vector<std::optional<std::string>>& row, size_t column) {
  return row.at(column).value_or("");
}

// An empty or non-numeric cell counts as 0.
int NumberOf(const std::vector<std::optional<std::string>>& row, size_t column) {
  return std::atoi(CellOf(row, column).c_str());
}

// `text` cut to about `bytes` at a word, from its start or, with `from_end`, its end.
std::string Excerpt(const std::string& text, size_t bytes, bool from_end) {
  // Example, 2000 bytes cut to 1600: from the start, the text is cut at the last space at or
  // before byte 1600, then "…" is added. With no such space, or only one at byte 0, the cut falls
  // at exactly 1600. From the end, the text keeps everything from the first space at or after byte
  // 400.
  if (text.size() <= bytes) return text;
  if (from_end) {
    size_t start = text.find(' ', text.size() - bytes);
    return "…" + text.substr(start == std::string::npos ? text.size() - bytes : start);
  }
  size_t end = text.rfind(' ', bytes);
  return text.substr(0, end == std::string::npos || end == 0 ? bytes : end) + "…";
}

// Runs statements in one transaction as the caller `me`. Both are held by reference, so the Reader
// must not outlive either.
class Reader {
 public:
  Reader(db::Transaction& tx, const std::string& me) : tx_(tx), me_(me) {}

  // Every failed statement maps to the same 500 ReadFailure, so database errors are not shown to
  // the author.
  Result<Rows, FunctionError> Query(store::SqlWriter&& sql) {
    const store::SqlStatement statement = std::move(sql).Finish();
    auto rows = tx_.Execute(statement.text, statement.params);
    if (!rows.ok()) return ReadFailure();
    return std::move(rows->rows);
  }

  store::SqlWriter Sql() const { return store::SqlWriter(tx_.engine()); }

  void Id(store::SqlWriter& sql, const std::string& id) const {
    sql.TypedParam(ColumnType::kUuid, id);
  }
  // Binds the caller's id under the shared name "me", as the dashboard queries do several times in
  // one statement.
  void Me(store::SqlWriter& sql) const { sql.SharedParam("me", ColumnType::kUuid, me_); }

  const std::string& me() const { return me_; }

 private:
  db::Transaction& tx_;
  const std::string& me_;
};

// The caller's role on `book_id`; kNone when the book does not exist.
Result<BookRole, FunctionError> RoleOn(Reader& reader, const std::string& book_id) {
  auto sql = reader.Sql();
  sql << "SELECT b.user_id, (SELECT c.role FROM book_collaborators c WHERE c.book_id = b.id AND "
         "c.user_id = ";
  reader.Me(sql);
  sql << ") FROM books b WHERE b.id = ";
  reader.Id(sql, book_id);
  ASSIGN_OR_RETURN(auto rows, reader.Query(std::move(sql)));
  if (rows.empty()) return BookRole::kNone;
  return rest::BookRoleOf(reader.me(), rows.front().at(0), rows.front().at(1));
}

// The book header every book context opens with.
Result<ContextPiece, FunctionError> BookPiece(Reader& reader, const std::string& book_id) {
  auto sql = reader.Sql();
  sql << "SELECT title, coalesce(book_type, 'fiction'), genre, status, current_word_count, "
         "target_word_count, coalesce(book_overview, description) FROM books WHERE id = ";
  reader.Id(sql, book_id);
  ASSIGN_OR_RETURN(auto rows, reader.Query(std::move(sql)));
  // A book deleted after the scope check still ends as 404.
  if (rows.empty()) return BookNotFound();
  const auto& row = rows.front();
  std::string text = "Title: " + CellOf(row, 0) + "\nKind: " + CellOf(row, 1);
  // Optional fields are left out when NULL, and the target only when above 0, e.g. "Words so far:
  // 12000 of a target of 80000".
  if (row.at(2)) text += "\nGenre: " + *row.at(2);
  text += "\nStatus: " + CellOf(row, 3) + "\nWords so far: " + CellOf(row, 4);
  if (NumberOf(row, 5) > 0) text += " of a target of " + CellOf(row, 5);
  if (row.at(6) && !row.at(6)->empty()) {
    text += "\nOverview: " + Excerpt(*row.at(6), kOverviewBytes, false);
  }
  return ContextPiece{.heading = "The book", .text = std::move(text), .order = kBookOrder};
}

struct Chapter {
  std::string id;
  std::string title;
  std::string purpose{};
  int word_count = 0;
  int order_index = 0;
  bool in_part = false;
  int part_order = 0;
  std::string part_title{};
};

struct Section {
  std::string id;
  std::string chapter_id;
  std::string title;
  int order_index = 0;
  int word_count = 0;
};

// The manuscript's chapters and sections in reading order: parts in order with their chapters,
// then the chapters outside any part.
struct Manuscript {
  std::vector<Chapter> chapters;
  std::vector<Section> sections;  // grouped by chapter, in the chapters' order
};

// Uses three queries: parts into a map by id, then chapters, then sections. Chapters come by
// order_index and are then stable-sorted, so chapters in parts come first, by part order, with
// order_index kept within a part. Chapters outside any part follow in order_index order.
Result<Manuscript, FunctionError> ReadManuscript(Reader& reader, const std::string& book_id) {
  auto parts_sql = reader.Sql();
  parts_sql << "SELECT id, title, order_index FROM parts WHERE book_id = ";
  reader.Id(parts_sql, book_id);
  ASSIGN_OR_RETURN(auto part_rows, reader.Query(std::move(parts_sql)));
  std::map<std::string, std::pair<int, std::string>> parts;
  // Maps each part id to its order and title.
  for (const auto& row : part_rows) parts[CellOf(row, 0)] = {NumberOf(row, 2), CellOf(row, 1)};

  auto chapters_sql = reader.Sql();
  chapters_sql << "SELECT id, part_id, title, order_index, purpose, word_count FROM chapters "
                  "WHERE book_id = ";
  reader.Id(chapters_sql, book_id);
  chapters_sql << " ORDER BY order_index, created_at, id";
  ASSIGN_OR_RETURN(auto chapter_rows, reader.Query(std::move(chapters_sql)));
  Manuscript manuscript;
  for (const auto& row : chapter_rows) {
    Chapter chapter{.id = CellOf(row, 0),
                    .title = CellOf(row, 2),
                    .purpose = CellOf(row, 4),
                    .word_count = NumberOf(row, 5),
                    .order_index = NumberOf(row, 3)};
    // A chapter whose part_id is NULL or names no part of this book counts as outside parts.
    if (const auto part = parts.find(CellOf(row, 1)); part != parts.end()) {
      chapter.in_part = true;
      chapter.part_order = part->second.first;
      chapter.part_title = part->second.second;
    }
    manuscript.chapters.push_back(std::move(chapter));
  }
  std::stable_sort(manuscript.chapters.begin(), manuscript.chapters.end(),
                   [](const Chapter& a, const Chapter& b) {
                     // Ties, and pairs of chapters both outside parts, compare equal, so the SQL
                     // order survives the stable sort.
                     if (a.in_part != b.in_part) return a.in_part;
                     return a.part_order < b.part_order;
                   });

  auto sections_sql = reader.Sql();
  sections_sql << "SELECT s.id, s.chapter_id, s.title, s.order_index, s.word_count FROM sections s "
                  "JOIN chapters c ON c.id = s.chapter_id WHERE c.book_id = ";
  reader.Id(sections_sql, book_id);
  sections_sql << " ORDER BY s.order_index, s.created_at, s.id";
  ASSIGN_OR_RETURN(auto section_rows, reader.Query(std::move(sections_sql)));
  // Sections come ordered by order_index across the whole book and are then grouped by chapter, so
  // each group keeps that order.
  std::map<std::string, std::vector<Section>> by_chapter;
  for (const auto& row : section_rows) {
    by_chapter[CellOf(row, 1)].push_back({.id = CellOf(row, 0),
                                          .chapter_id = CellOf(row, 1),
                                          .title = CellOf(row, 2),
                                          .order_index = NumberOf(row, 3),
                                          .word_count = NumberOf(row, 4)});
  }
  for (const Chapter& chapter : manuscript.chapters) {
    // A chapter without sections adds an empty group.
    auto& sections = by_chapter[chapter.id];
    manuscript.sections.insert(manuscript.sections.end(), sections.begin(), sections.end());
  }
  return manuscript;
}

// The plain text of the sections `ids`, by id.
Result<std::map<std::string, std::string>, FunctionError> SectionTexts(
    Reader& reader, const std::vector<std::string>& ids) {
  std::map<std::string, std::string> texts;
  // With no ids, no query is run.
  if (ids.empty()) return texts;
  auto sql = reader.Sql();
  sql << "SELECT id, content FROM sections WHERE ";
  sql.InList("id", ColumnType::kUuid, ids);
  ASSIGN_OR_RETURN(auto rows, reader.Query(std::move(sql)));
  for (const auto& row : rows) {
    // Stored content is turned into plain text once, here, for both the open section and its
    // neighbours.
    texts[CellOf(row, 0)] = SectionPlainText(ReadSectionContent(CellOf(row, 1)));
  }
  return texts;
}

// One outline line, e.g. "- Part One › Arrival (2400 words): purpose — sections: Dawn; Dock".
// Titles come from the matching sections in `sections`, joined by "; " and cut near 400 bytes.
std::string ChapterLine(const Chapter& chapter, const std::vector<Section>& sections) {
  std::string line = "- ";
  if (chapter.in_part) line += chapter.part_title + " › ";
  line += chapter.title + " (" + std::to_string(chapter.word_count) + " words)";
  if (!chapter.purpose.empty()) line += ": " + Excerpt(chapter.purpose, 300, false);
  std::string titles;
  for (const Section& section : sections) {
    if (section.chapter_id != chapter.id) continue;
    titles += (titles.empty() ? "" : "; ") + section.title;
  }
  if (!titles.empty()) line += " — sections: " + Excerpt(titles, 400, false);
  return line;
}

// The book's plan, one line a record, for those who may plan the book: one statement, each kind
// of record in its own order.
Result<std::vector<ContextPiece>, FunctionError> PlanPieces(Reader& reader,
                                                            const std::string& book_id) {
  // One entry per kind of plan record: its heading, its table, the SQL expression for its line,
  // and its ordering.
  struct Kind {
    std::string_view heading, table, line, order;
  };
  // Each `coalesce('…' || column, '')` drops its whole fragment when the column is NULL, since
  // concatenation with NULL yields NULL.
  static constexpr Kind kKinds[] = {
      {"Outline (planner)", "book_outline_items",
       "t.item_type || ': ' || t.title || coalesce(' — ' || t.summary, '') || "
       "coalesce(' — purpose: ' || t.chapter_purpose, '')",
       "t.order_index, t.created_at, t.id"},
      {"Characters", "book_characters",
       "t.name || coalesce(' (' || t.role || ')', '') || coalesce(': ' || t.general_notes, '')",
       "t.created_at, t.id"},
      {"Plot arcs", "book_plot_arcs",
       "t.name || coalesce(' — ' || t.central_question, '') || coalesce(': ' || t.description, "
       "'')",
       "t.created_at, t.id"},
      {"Locations", "book_locations", "t.name || coalesce(': ' || t.description, '')",
       "t.created_at, t.id"},
      {"Thesis", "book_thesis", "t.primary_thesis", "t.created_at, t.id"},
      {"Arguments", "book_arguments", "t.title || coalesce(': ' || t.summary, '')",
       "t.sort_order, t.created_at, t.id"},
  };
  auto sql = reader.Sql();
  sql << "SELECT kind, line FROM (";
  // Each kind's SELECT is tagged with its index and numbered by its own ordering, so one UNION ALL
  // statement returns every kind in turn.
  for (size_t k = 0; k < std::size(kKinds); ++k) {
    if (k > 0) sql << " UNION ALL ";
    sql << "SELECT " << std::to_string(k) << " AS kind, row_number() OVER (ORDER BY "
        << kKinds[k].order << ") AS n, " << kKinds[k].line << " AS line FROM " << kKinds[k].table
        << " t WHERE t.book_id = ";
    // The book id is bound once under the shared name "book" and reused by every branch of the
    // union.
    sql.SharedParam("book", ColumnType::kUuid, book_id);
  }
  sql << ") AS plan ORDER BY kind, n";
  ASSIGN_OR_RETURN(auto rows, reader.Query(std::move(sql)));
  std::vector<ContextPiece> pieces;
  // Plan pieces count up from kPlanOrder in query order, keeping each kind's records together and
  // in their own order.
  int position = kPlanOrder;
  for (const auto& row : rows) {
    // The kind column holds the kKinds index set in the SELECT, which maps the row back to its
    // heading.
    pieces.push_back({.heading = std::string(kKinds[NumberOf(row, 0)].heading),
                      .text = "- " + Excerpt(CellOf(row, 1), 400, false),
                      .order = position++});
  }
  return pieces;
}

// The scene card of the open section, when the plan links one to it.
Result<std::optional<ContextPiece>, FunctionError> ScenePiece(Reader& reader,
                                                              const std::string& section_id) {
  auto sql = reader.Sql();
  sql << "SELECT o.title, o.summary, o.scene_goal, o.scene_conflict, o.scene_outcome, "
         "(SELECT c.name FROM book_characters c WHERE c.id = o.pov_character_id) "
         "FROM book_outline_items o WHERE o.editor_node_id = ";
  reader.Id(sql, section_id);
  sql << " ORDER BY o.created_at, o.id LIMIT 1";
  ASSIGN_OR_RETURN(auto rows, reader.Query(std::move(sql)));
  // No card linked to the section gives no piece rather than a failure; if several link to it, the
  // oldest is used.
  if (rows.empty()) return std::optional<ContextPiece>();
  const auto& row = rows.front();
  std::string text = "Card: " + CellOf(row, 0);
  constexpr std::string_view kLabels[] = {"Summary", "Goal", "Conflict", "Outcome",
                                          "Point of view"};
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    // Column i+1 pairs with label i; NULL columns are left out.
    if (row.at(i + 1)) text += "\n" + std::string(kLabels[i]) + ": " + *row.at(i + 1);
  }
  return std::optional(ContextPiece{
      .heading = "The open section's scene in the plan", .text = text, .order = kSceneOrder});
}

// Sections are taken flat in reading order, so the section before or after may sit in a different
// chapter. Without a matching `section_id`, `open` is the end, and only the header and the outline
// are built.
Result<CoachContext, FunctionError> EditorContext(Reader& reader, const CheckedScope& scope) {
  const std::string& book_id = *scope.book_id;
  CoachContext context{.where = "The author is writing in the editor."};
  ASSIGN_OR_RETURN(auto book, BookPiece(reader, book_id));
  context.pieces.push_back(std::move(book));
  ASSIGN_OR_RETURN(auto manuscript, ReadManuscript(reader, book_id));
  const auto& sections = manuscript.sections;
  const auto open = std::find_if(sections.begin(), sections.end(), [&](const Section& section) {
    return scope.section_id && section.id == *scope.section_id;
  });
  // When nothing is open this equals sections.size(), and every use is guarded by `open !=
  // sections.end()`.
  const size_t at = static_cast<size_t>(open - sections.begin());
  std::vector<std::string> wanted;
  if (open != sections.end()) {
    wanted.push_back(open->id);
    if (at > 0) wanted.push_back(sections[at - 1].id);
    if (at + 1 < sections.size()) wanted.push_back(sections[at + 1].id);
  }
  ASSIGN_OR_RETURN(auto texts, SectionTexts(reader, wanted));

  std::string open_chapter;
  if (open != sections.end()) {
    open_chapter = open->chapter_id;
    context.focus_title = open->title;
    // operator[] yields an empty string for an id whose text was not found.
    context.focus = texts[open->id];
    if (context.focus.empty()) context.focus = "(The section has no text yet.)";
    const auto chapter = std::find_if(manuscript.chapters.begin(), manuscript.chapters.end(),
                                      [&](const Chapter& c) { return c.id == open_chapter; });
    if (chapter != manuscript.chapters.end()) {
      std::string text = "Chapter: " + chapter->title;
      if (!chapter->purpose.empty()) text += "\nPurpose: " + chapter->purpose;
      context.pieces.push_back(
          {.heading = "The open section's chapter", .text = text, .order = kChapterOrder});
    }
    // The plan's scene card is shown only to co-authors and above, as the plan itself is.
    if (scope.role >= BookRole::kCoAuthor) {
      ASSIGN_OR_RETURN(auto scene, ScenePiece(reader, open->id));
      if (scene) context.pieces.push_back(std::move(*scene));
    }
    // A neighbour with no text gives no piece.
    if (at > 0 && !texts[sections[at - 1].id].empty()) {
      context.pieces.push_back(
          {.heading = "The end of the section before (" + sections[at - 1].title + ")",
           .text = Excerpt(texts[sections[at - 1].id], kNeighbourBytes, true),
           .order = kBeforeOrder});
    }
    if (at + 1 < sections.size() && !texts[sections[at + 1].id].empty()) {
      context.pieces.push_back(
          {.heading = "The start of the section after (" + sections[at + 1].title + ")",
           .text = Excerpt(texts[sections[at + 1].id], kNeighbourBytes, false),
           .order = kAfterOrder});
    }
  }

  // The manuscript's outline, the chapters nearest the open one first.
  const auto& chapters = manuscript.chapters;
  // Without an open chapter, centre stays 0, so the outline runs in plain reading order.
  size_t centre = 0;
  for (size_t i = 0; i < chapters.size(); ++i) {
    if (chapters[i].id == open_chapter) centre = i;
  }
  std::vector<size_t> nearest(chapters.size());
  for (size_t i = 0; i < chapters.size(); ++i) nearest[i] = i;
  // Stable sort by distance from the centre breaks ties toward the earlier chapter. Example, 10
  // chapters with the open one at index 6: the first five are 6, 5, 7, 4, 8, and the rest 3, 9, 2,
  // 1, 0.
  std::stable_sort(nearest.begin(), nearest.end(), [&](size_t a, size_t b) {
    const auto distance = [&](size_t i) { return i > centre ? i - centre : centre - i; };
    return distance(a) < distance(b);
  });
  const auto outline_line = [&](size_t i) {
    context.pieces.push_back({.heading = "The manuscript, chapter by chapter",
                              .text = ChapterLine(chapters[i], sections),
                              .order = kOutlineOrder + static_cast<int>(i)});
  };
  // The plan (for those who may plan the book) matters more than distant chapters' titles.
  const size_t near = std::min(nearest.size(), kNearChapters);
  // Push order follows importance: the five nearest chapters, then the plan, then the farther
  // chapters.
  for (size_t k = 0; k < near; ++k) outline_line(nearest[k]);
  if (scope.role >= BookRole::kCoAuthor) {
    ASSIGN_OR_RETURN(auto plan, PlanPieces(reader, book_id));
    for (ContextPiece& piece : plan) context.pieces.push_back(std::move(piece));
  }
  for (size_t k = near; k < nearest.size(); ++k) outline_line(nearest[k]);
  return context;
}

Result<CoachContext, FunctionError> PlannerContext(Reader& reader, const CheckedScope& scope) {
  CoachContext context{.where = "The author is working in the planner."};
  if (!scope.book_id) {
    context.where += " No plan is open.";
    return context;
  }
  ASSIGN_OR_RETURN(auto book, BookPiece(reader, *scope.book_id));
  context.pieces.push_back(std::move(book));
  ASSIGN_OR_RETURN(auto plan, PlanPieces(reader, *scope.book_id));
  for (ContextPiece& piece : plan) context.pieces.push_back(std::move(piece));
  return context;
}

// Opens with a book header only when a book is in scope.
Result<CoachContext, FunctionError> DashboardContext(Reader& reader, const CheckedScope& scope,
                                                     int64_t now_millis) {
  CoachContext context{.where = "The author is on the dashboard, among all their books."};
  if (scope.book_id) {
    ASSIGN_OR_RETURN(auto book, BookPiece(reader, *scope.book_id));
    context.pieces.push_back(std::move(book));
  }
  auto books = reader.Sql();
  books << "SELECT b.title, b.status, b.current_word_count, b.target_word_count FROM books b "
           "WHERE b.user_id = ";
  reader.Me(books);
  // Lists books the caller owns or collaborates on.
  books << " OR EXISTS (SELECT 1 FROM book_collaborators c WHERE c.book_id = b.id AND c.user_id = ";
  reader.Me(books);
  books << ") ORDER BY b.updated_at DESC, b.id LIMIT " << std::to_string(kDashboardBooks);
  ASSIGN_OR_RETURN(auto book_rows, reader.Query(std::move(books)));
  // Book lines count up from 10, after the goals piece at order 1.
  int position = 10;
  for (const auto& row : book_rows) {
    std::string line =
        "- " + CellOf(row, 0) + " (" + CellOf(row, 1) + ", " + CellOf(row, 2) + " words";
    if (NumberOf(row, 3) > 0) line += " of " + CellOf(row, 3);
    context.pieces.push_back({.heading = "Their books", .text = line + ")", .order = position++});
  }

  // 7 × 24 × 3600 × 1000 = 604,800,000 ms, turned into a UTC date, and only days after that date
  // are summed.
  constexpr int64_t kWeekMillis = int64_t{7} * 24 * 3600 * 1000;
  auto goals = reader.Sql();
  // A SELECT of scalar subqueries with no FROM returns exactly one row, so at(0) below always
  // finds it. A user without onboarding gets NULL goal and stage, and the sum becomes 0.
  goals << "SELECT (SELECT writing_goal FROM user_onboarding WHERE user_id = ";
  reader.Me(goals);
  goals << "), (SELECT stage FROM user_onboarding WHERE user_id = ";
  reader.Me(goals);
  goals << "), (SELECT coalesce(sum(words_written), 0) FROM daily_word_counts WHERE user_id = ";
  reader.Me(goals);
  goals << " AND date > ";
  goals.TypedParam(ColumnType::kDate, store::UtcDate(now_millis - kWeekMillis));
  goals << ")";
  ASSIGN_OR_RETURN(auto goal_rows, reader.Query(std::move(goals)));
  const auto& row = goal_rows.at(0);
  std::string text;
  if (row.at(0)) text += "Their goal: " + *row.at(0) + "\n";
  if (row.at(1)) text += "Their stage: " + *row.at(1) + "\n";
  text += "Words written in the last seven days: " + CellOf(row, 2);
  // Inserted at the front as well as given the lowest order number.
  context.pieces.insert(context.pieces.begin(),
                        {.heading = "Their goals", .text = text, .order = 1});
  return context;
}

}  // namespace

// Unknown sections, sections outside the named book, and roles below what the location needs all
// give the same 404. Callers thus cannot tell a missing book from a forbidden one.
Result<CheckedScope, FunctionError> CheckScope(db::Transaction& tx, const std::string& me,
                                               const CoachScope& scope) {
  Reader reader(tx, me);
  CheckedScope checked{
      .location = scope.location, .book_id = scope.book_id, .section_id = scope.section_id};
  if (scope.section_id) {
    auto sql = reader.Sql();
    sql << "SELECT c.book_id FROM sections s JOIN chapters c ON c.id = s.chapter_id WHERE s.id = ";
    reader.Id(sql, *scope.section_id);
    ASSIGN_OR_RETURN(auto rows, reader.Query(std::move(sql)));
    if (rows.empty()) return BookNotFound();
    const std::string book = CellOf(rows.front(), 0);
    if (scope.book_id && *scope.book_id != book) return BookNotFound();
    // The book named in the scope is replaced by the section's own book.
    checked.book_id = book;
  }
  // Without a book, no role is checked, and the scope is returned as given.
  if (!checked.book_id) return checked;
  ASSIGN_OR_RETURN(checked.role, RoleOn(reader, *checked.book_id));
  // The planner needs at least co-author; every other location needs at least viewer.
  const BookRole needed = scope.location == "PLANNER" ? BookRole::kCoAuthor : BookRole::kViewer;
  if (checked.role < needed) return BookNotFound();
  return checked;
}

Result<CoachContext, FunctionError> ReadCoachContext(db::Transaction& tx, const std::string& me,
                                                     const CheckedScope& scope,
                                                     int64_t now_millis) {
  Reader reader(tx, me);
  // An editor scope without a book falls through to the dashboard.
  if (scope.location == "EDITOR" && scope.book_id) return EditorContext(reader, scope);
  if (scope.location == "PLANNER") return PlannerContext(reader, scope);
  return DashboardContext(reader, scope, now_millis);
}

}  // namespace lumeric::functions
