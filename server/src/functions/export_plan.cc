/*
 * Serves three exports of a book's plan: export-outline, export-planner-data and
 * export-character-sheets. Plan areas are written as data: PlanArea, PlanRecords and PlanField
 * tables hold SQL snippets. RecordsQuery turns one table into a SELECT whose columns RecordOf
 * reads back by position. PlanReader runs these queries inside a read transaction its caller
 * opens, each limited to the book through OfBook. ReadPlan and ExportCharacterSheets open that
 * transaction, read the book and the caller's role first, and read plan rows only for callers
 * allowed to plan. The results become documents::PlanDocument chapters, which DocumentAnswer
 * writes in the requested format.
 */
#include "functions/export_plan.h"

#include <boost/json/parse.hpp>
#include <cstdlib>
#include <functional>
#include <map>

#include "documents/plan.h"
#include "functions/character_sheets.h"
#include "functions/export_request.h"
#include "rest/access_policy.h"
#include "schema/ddl.h"
#include "store/sql_writer.h"

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using documents::PlanChapter;
using documents::PlanRecord;
using schema::ColumnType;

// A labelled field of a record, as SQL over its row at alias `t`; text unless `type` says
// otherwise (arrays are listed with commas).
struct PlanField {
  // The heading shown next to the value in the export.
  std::string_view label;
  // An SQL expression over alias t, which may hold its own subquery to turn a referenced id into a
  // name or title.
  std::string_view sql;
  // Decides both how Cell selects the value and how FieldText reads it back.
  ColumnType type = ColumnType::kText;
};

// One kind of record of a book's plan: where its rows are, its title, its fields, and its order.
struct PlanRecords {
  // Read with alias t. It is empty in kCastRecords, which is only used to read rows back and is
  // never queried.
  std::string_view table;
  // An SQL expression for the record's title; RecordsQuery casts it to TEXT.
  std::string_view title;
  std::vector<PlanField> fields;
  // The ORDER BY clause; most of them end with t.id, so rows with equal keys keep a fixed order.
  std::string_view order;
};

// An area of a plan: a chapter of records, and where the records below each of them are.
struct PlanArea {
  // The chapter heading the area's records appear under.
  std::string_view chapter;
  PlanRecords records;
  // Records listed under each record of `records`; when set, parent_column must name the child
  // column that holds the parent's id.
  std::optional<PlanRecords> children{};
  std::string_view parent_column{};  // of the children's table, naming their record
};

// The outline item fields every outline export shows, after id, parent and order.
const std::vector<PlanField> kOutlineFields = {
    {"Type", "t.item_type"},
    {"Summary", "t.summary"},
    {"Status", "CASE WHEN t.item_type = 'scene' THEN coalesce(t.scene_status, 'idea') END"},
    {"Point of view", "(SELECT c.name FROM book_characters c WHERE c.id = t.pov_character_id)"},
    {"Location", "(SELECT l.name FROM book_locations l WHERE l.id = t.location_id)"},
    {"Goal", "t.scene_goal"},
    {"Conflict", "t.scene_conflict"},
    {"Outcome", "t.scene_outcome"},
    {"Emotional shift",
     "CASE WHEN t.emotional_shift_from IS NOT NULL OR t.emotional_shift_to IS NOT NULL THEN "
     "coalesce(t.emotional_shift_from, '') || ' → ' || coalesce(t.emotional_shift_to, '') END"},
    {"Purpose", "t.chapter_purpose"},
    {"Key points", "t.chapter_key_points"},
    {"Chapter outcome", "t.chapter_outcome"},
};

// Tags is a text array, so FieldText lists it with commas.
const std::vector<PlanField> kNoteFields = {
    {"Category", "t.category"}, {"Tags", "t.tags", ColumnType::kTextArray}, {"Body", "t.body"}};

// A character's fields, the same in book_characters and series_characters.
const std::vector<PlanField> kCharacterFields = {{"Role", "t.role"},
                                                 {"Archetype", "t.archetype"},
                                                 {"Age", "t.age"},
                                                 {"Occupation", "t.occupation"},
                                                 {"Appearance", "t.appearance"},
                                                 {"Personality", "t.personality"},
                                                 {"Goals", "t.goals"},
                                                 {"Motivations", "t.motivations"},
                                                 {"Flaws", "t.flaws"},
                                                 {"Backstory", "t.backstory"},
                                                 {"Relationships", "t.relationships"},
                                                 {"Internal conflict", "t.internal_conflict"},
                                                 {"External conflict", "t.external_conflict"},
                                                 {"Stakes", "t.stakes_if_fail"},
                                                 {"Secrets", "t.secrets"},
                                                 {"Notes", "t.general_notes"}};

// Pinned notes come first, then the newest; both area lists end with this same notes area.
const PlanRecords kNotes{"book_notes", "t.title", kNoteFields, "t.pinned DESC, t.created_at DESC"};

// Areas of a fiction plan, in export order. Plot arcs carry their beats as children, linked by
// arc_id, and subqueries turn referenced location and outline ids into names and titles.
const std::vector<PlanArea> kFictionAreas = {
    {"Characters", {"book_characters", "t.name", kCharacterFields, "t.name, t.id"}},
    {"Plot arcs",
     {"book_plot_arcs",
      "t.name",
      {{"Type", "t.arc_type"},
       {"Description", "t.description"},
       {"Theme", "t.theme"},
       {"Central question", "t.central_question"},
       {"Stakes", "t.stakes"},
       {"Planned resolution", "t.planned_resolution"}},
      "t.created_at, t.id"},
     PlanRecords{
         "book_arc_beats",
         "t.title",
         {{"Description", "t.description"},
          {"Importance", "t.importance", ColumnType::kInteger},
          {"Scene", "(SELECT o.title FROM book_outline_items o WHERE o.id = t.outline_item_id)"}},
         "t.order_index, t.created_at, t.id"},
     "arc_id"},
    {"Promises",
     {"book_promises",
      "t.description",
      {{"Type", "t.promise_type"},
       {"Status", "t.status"},
       {"Introduced in",
        "(SELECT o.title FROM book_outline_items o WHERE o.id = t.introduced_outline_id)"},
       {"Paid off in",
        "(SELECT o.title FROM book_outline_items o WHERE o.id = t.payoff_outline_id)"},
       {"Payoff plan", "t.payoff_plan"},
       {"Notes", "t.notes"}},
      "t.created_at, t.id"}},
    {"Locations",
     {"book_locations",
      "t.name",
      {{"Type", "t.location_type"},
       {"Description", "t.description"},
       {"Atmosphere", "t.atmosphere"},
       {"Important details", "t.important_details"}},
      "t.name, t.id"}},
    {"Systems",
     {"book_systems",
      "t.name",
      {{"Type", "t.system_type"},
       {"Core rules", "t.core_rules"},
       {"Costs and limitations", "t.costs_and_limitations"},
       {"Examples", "t.examples"},
       {"Related notes", "t.related_notes"}},
      "t.name, t.id"}},
    {"Factions",
     {"book_factions",
      "t.name",
      {{"Type", "t.faction_type"},
       {"Purpose", "t.purpose"},
       {"Description", "t.description"},
       {"Base", "(SELECT l.name FROM book_locations l WHERE l.id = t.base_location_id)"},
       {"Allies", "t.allies"},
       {"Rivals", "t.rivals"}},
      "t.name, t.id"}},
    {"Timeline",
     {"timeline_events",
      "t.title",
      {{"When", "t.event_date"},
       {"Description", "t.description"},
       {"Location", "(SELECT l.name FROM book_locations l WHERE l.id = t.location_id)"},
       {"Scene", "(SELECT o.title FROM book_outline_items o WHERE o.id = t.outline_item_id)"}},
      "t.sort_key, t.created_at, t.id"}},
    {"Notes", kNotes},
};

// Areas of a non-fiction plan. Thesis uses a fixed literal title. Arguments and claims put NULL
// sort_order last through the CASE, while milestones with no target date come first.
const std::vector<PlanArea> kNonFictionAreas = {
    {"Thesis",
     {"book_thesis",
      "'Thesis'",
      {{"Primary thesis", "t.primary_thesis"},
       {"Secondary theses", "t.secondary_theses"},
       {"Problem", "t.problem_statement"},
       {"Promise", "t.promise_or_outcome"},
       {"Reader", "t.target_reader"}},
      "t.id"}},
    {"Arguments",
     {"book_arguments",
      "t.title",
      {{"Summary", "t.summary"}, {"Importance", "t.importance"}},
      "CASE WHEN t.sort_order IS NULL THEN 1 ELSE 0 END, t.sort_order, t.created_at, t.id"},
     PlanRecords{
         "book_claims",
         "t.statement",
         {{"Stance",
           "CASE WHEN t.supports_thesis THEN 'Supports the thesis' ELSE "
           "'Challenges the thesis' END"}},
         "CASE WHEN t.sort_order IS NULL THEN 1 ELSE 0 END, t.sort_order, t.created_at, t.id"},
     "argument_id"},
    {"Research sources",
     {"book_research_sources",
      "t.title",
      {{"Author", "t.author"},
       {"Type", "t.source_type"},
       {"Address", "t.url"},
       {"Citation", "t.citation_format"},
       {"Tags", "t.tags", ColumnType::kTextArray},
       {"Notes", "t.notes"}},
      "t.created_at, t.id"}},
    {"Key concepts",
     {"book_key_concepts",
      "t.term",
      {{"Definition", "t.definition"},
       {"Category", "t.category"},
       {"Examples", "t.examples"},
       {"Related", "t.related_concepts", ColumnType::kTextArray}},
      "t.term, t.id"}},
    {"Topics",
     {"book_topics",
      "t.name",
      {{"Type", "t.topic_type"},
       {"Description", "t.description"},
       {"Chapters", "t.related_chapters", ColumnType::kTextArray}},
      "t.created_at, t.id"}},
    {"Case studies",
     {"book_case_studies",
      "t.title",
      {{"Narrative", "t.narrative"}, {"Key lesson", "t.key_lesson"}, {"Notes", "t.notes"}},
      "t.created_at, t.id"}},
    {"Milestones",
     {"book_milestones",
      "t.title",
      {{"Target date", "t.target_date", ColumnType::kDate},
       {"Status", "t.status"},
       {"Description", "t.description"}},
      "CASE WHEN t.target_date IS NULL THEN 0 ELSE 1 END, t.target_date, t.created_at, t.id"}},
    {"Notes", kNotes},
};

// The single error every failed plan read is reported as.
FunctionError ReadFailure() { return {500, "The plan could not be read"}; }

// Outline items in order_index order; Outline builds the tree from their id and parent_id columns.
const PlanRecords kOutline{"book_outline_items", "t.title", kOutlineFields,
                           "t.order_index, t.created_at, t.id"};

// How a character row reads, in either table (for RecordOf).
const PlanRecords kCastRecords{"", "t.name", kCharacterFields, ""};

// Asks schema::SelectExpression for the engine's way to select `sql` as a column of `type`; "cell"
// is only the column's name.
std::string Cell(db::Engine engine, ColumnType type, const std::string& sql) {
  return schema::SelectExpression(engine, schema::Column{.name = "cell", .type = type}, sql);
}

// `SELECT <leading…>, <title>, <fields…> FROM <table> t WHERE <where> ORDER BY <order>`.
rest::SqlStatement RecordsQuery(db::Engine engine, const PlanRecords& records,
                                const std::vector<std::string>& leading,
                                const std::function<void(store::SqlWriter&)>& where) {
  store::SqlWriter sql(engine);
  sql << "SELECT ";
  // Leading cells come first, so callers find ids at fixed positions and RecordOf starts right
  // after them.
  for (const std::string& cell : leading) sql << cell << ", ";
  // The title is cast to TEXT whatever its source, so a literal such as 'Thesis' reads the same
  // way as a column.
  sql << "CAST(" << records.title << " AS TEXT)";
  for (const PlanField& field : records.fields) {
    sql << ", " << Cell(engine, field.type, std::string(field.sql));
  }
  // The table name is appended as text; `where` must write the whole condition, which here always
  // goes through OfBook.
  sql << " FROM " << records.table << " t WHERE ";
  where(sql);
  sql << " ORDER BY " << records.order;
  return std::move(sql).Finish();
}

// A field's text as a reader sees it: arrays listed with commas.
std::string FieldText(const PlanField& field, const std::optional<std::string>& cell) {
  // NULL gives empty text; every type other than a text array is returned as selected.
  if (!cell) return "";
  if (field.type != ColumnType::kTextArray) return *cell;
  boost::system::error_code error;
  const json::value array = json::parse(*cell, error);
  std::string listed;
  // Array cells are read as JSON. An unparsable or non-array cell gives empty text, and non-string
  // elements are skipped: ["a",1,"b"] → "a, b".
  if (error || !array.is_array()) return listed;
  for (const json::value& element : array.as_array()) {
    if (!element.is_string()) continue;
    if (!listed.empty()) listed += ", ";
    listed += element.get_string();
  }
  return listed;
}

// The record in `row` from its column `first` on (the title, then the fields).
PlanRecord RecordOf(const PlanRecords& records, const std::vector<std::optional<std::string>>& row,
                    size_t first) {
  // Fields are read in the order of records.fields from column first+1 on, matching the column
  // order RecordsQuery writes.
  PlanRecord record{.title = row.at(first).value_or("")};
  for (size_t i = 0; i < records.fields.size(); ++i) {
    record.fields.emplace_back(records.fields[i].label,
                               FieldText(records.fields[i], row.at(first + 1 + i)));
  }
  return record;
}

// What an export shows of a book, read in one snapshot with the caller's role on it.
struct Plan {
  // The book row and the caller's role, as ReadExportedBook gives them.
  ExportedBook book;
  std::vector<PlanRecord> outline{};
  std::vector<PlanChapter> areas{};
};

// Runs plan queries in a transaction it does not own. tx and book_id are held by reference, so
// both must outlive the reader, and any failed statement becomes ReadFailure.
class PlanReader {
 public:
  PlanReader(db::Transaction& tx, const std::string& book_id) : tx_(tx), book_id_(book_id) {}

  Result<std::vector<PlanRecord>, FunctionError> Outline() {
    const db::Engine engine = tx_.engine();
    // Columns 0–2 are id, parent_id and order_index, so the record starts at column 3.
    auto rows = Run(RecordsQuery(
        engine, kOutline,
        {Cell(engine, ColumnType::kUuid, "t.id"), Cell(engine, ColumnType::kUuid, "t.parent_id"),
         Cell(engine, ColumnType::kInteger, "t.order_index")},
        [&](store::SqlWriter& sql) { OfBook(sql, "t"); }));
    if (!rows.ok()) return rows.error();
    std::vector<documents::OutlineItem> items;
    for (const auto& row : rows->rows) {
      items.push_back({.id = row.at(0).value_or(""),
                       .parent_id = row.at(1),
                       .order_index = std::atoi(row.at(2).value_or("0").c_str()),
                       .record = RecordOf(kOutline, row, 3)});
    }
    // OutlineTree turns the flat items into records with children; ExportPlan later reads its top
    // level as roots and their children.
    return documents::OutlineTree(std::move(items));
  }

  // The book's characters and, in a series, the series characters it links to or copies.
  Result<BookCast, FunctionError> Cast(bool in_series) {
    const db::Engine engine = tx_.engine();
    BookCast cast{.in_series = in_series};
    // Both id columns lead, so each character record starts at column 2.
    const std::vector<std::string> ids = {Cell(engine, ColumnType::kUuid, "t.id"),
                                          Cell(engine, ColumnType::kUuid, "t.series_character_id")};
    // Book characters are listed newest first, with their own order instead of the area's.
    auto book_rows = Run(RecordsQuery(
        engine, {"book_characters", "t.name", kCharacterFields, "t.created_at DESC, t.id DESC"},
        ids, [&](store::SqlWriter& sql) { OfBook(sql, "t"); }));
    if (!book_rows.ok()) return book_rows.error();
    for (const auto& row : book_rows->rows) {
      cast.book_rows.push_back({.id = row.at(0).value_or(""),
                                .series_character_id = row.at(1),
                                .record = RecordOf(kCastRecords, row, 2)});
    }
    // Outside a series only the book's own characters are read.
    if (!in_series) return cast;

    store::SqlWriter links(engine);
    // The on-stage flag is selected as 'on' or 'off' text and compared back, so a NULL flag reads
    // as off.
    links << "SELECT " << Cell(engine, ColumnType::kUuid, "o.series_character_id")
          << ", CASE WHEN o.is_on_stage THEN 'on' ELSE 'off' END, o.book_notes FROM "
             "book_series_character_overrides o WHERE ";
    OfBook(links, "o");
    links << " ORDER BY o.created_at, o.id";
    auto link_rows = Run(std::move(links).Finish());
    if (!link_rows.ok()) return link_rows.error();
    for (const auto& row : link_rows->rows) {
      cast.links.push_back({.series_character_id = row.at(0).value_or(""),
                            .on_stage = row.at(1) == "on",
                            .book_notes = row.at(2)});
    }
    // A series character is read when an override row or a book character's series_character_id
    // links it to this book; each of the two IN conditions calls OfBook, so each adds its own book
    // id parameter.
    auto series_rows = Run(RecordsQuery(
        engine, {"series_characters", "t.name", kCharacterFields, "t.created_at DESC, t.id DESC"},
        {Cell(engine, ColumnType::kUuid, "t.id")}, [&](store::SqlWriter& sql) {
          sql << "(t.id IN (SELECT o.series_character_id FROM book_series_character_overrides o "
                 "WHERE ";
          OfBook(sql, "o");
          sql << ") OR t.id IN (SELECT c.series_character_id FROM book_characters c WHERE ";
          OfBook(sql, "c");
          sql << "))";
        }));
    if (!series_rows.ok()) return series_rows.error();
    for (const auto& row : series_rows->rows) {
      cast.series_rows.push_back(
          {.id = row.at(0).value_or(""), .record = RecordOf(kCastRecords, row, 1)});
    }
    return cast;
  }

  // The relationships between the book's characters, oldest first.
  Result<std::vector<CharacterRelationship>, FunctionError> Relationships() {
    const db::Engine engine = tx_.engine();
    store::SqlWriter sql(engine);
    // Relationships are tied to the book only through character_a's book.
    sql << "SELECT " << Cell(engine, ColumnType::kUuid, "r.character_a") << ", "
        << Cell(engine, ColumnType::kUuid, "r.character_b") << ", r.type, r.status, "
        << Cell(engine, ColumnType::kInteger, "r.strength")
        << ", r.notes FROM character_relationships r JOIN book_characters c ON c.id = "
           "r.character_a WHERE ";
    OfBook(sql, "c");
    sql << " ORDER BY r.created_at, r.id";
    auto rows = Run(std::move(sql).Finish());
    if (!rows.ok()) return rows.error();
    std::vector<CharacterRelationship> relationships;
    for (const auto& row : rows->rows) {
      relationships.push_back({.character_a = row.at(0).value_or(""),
                               .character_b = row.at(1).value_or(""),
                               .type = row.at(2).value_or(""),
                               .status = row.at(3).value_or(""),
                               .strength = row.at(4),
                               .notes = row.at(5)});
    }
    return relationships;
  }

  // The groups of the book's characters, by group name.
  Result<std::vector<GroupMembership>, FunctionError> Memberships() {
    const db::Engine engine = tx_.engine();
    store::SqlWriter sql(engine);
    // Groups belong to the book through character_groups.book_id; ordering by name, then id, keeps
    // each group's members together.
    sql << "SELECT " << Cell(engine, ColumnType::kUuid, "m.character_id")
        << ", g.name FROM character_group_members m JOIN character_groups g ON g.id = m.group_id "
           "WHERE ";
    OfBook(sql, "g");
    sql << " ORDER BY g.name, g.id";
    auto rows = Run(std::move(sql).Finish());
    if (!rows.ok()) return rows.error();
    std::vector<GroupMembership> memberships;
    for (const auto& row : rows->rows) {
      memberships.push_back(
          {.character_id = row.at(0).value_or(""), .group = row.at(1).value_or("")});
    }
    return memberships;
  }

  // The area's records with the records below each of them.
  Result<PlanChapter, FunctionError> Area(const PlanArea& area) {
    const db::Engine engine = tx_.engine();
    // Children keyed by their parent's id, read first so that each parent row can take its list as
    // it is read.
    std::map<std::string, std::vector<PlanRecord>> children;
    if (area.children) {
      auto rows = Run(
          RecordsQuery(engine, *area.children,
                       {Cell(engine, ColumnType::kUuid, "t." + std::string(area.parent_column))},
                       [&](store::SqlWriter& sql) {
                         // Children are limited to parents in this book's parent table, since the
                         // child table is reached only through the parent column.
                         sql << "t." << area.parent_column << " IN (SELECT p.id FROM "
                             << area.records.table << " p WHERE ";
                         OfBook(sql, "p");
                         sql << ")";
                       }));
      if (!rows.ok()) return rows.error();
      for (const auto& row : rows->rows) {
        children[row.at(0).value_or("")].push_back(RecordOf(*area.children, row, 1));
      }
    }
    auto rows = Run(RecordsQuery(engine, area.records, {Cell(engine, ColumnType::kUuid, "t.id")},
                                 [&](store::SqlWriter& sql) { OfBook(sql, "t"); }));
    if (!rows.ok()) return rows.error();
    PlanChapter chapter{.title = std::string(area.chapter)};
    for (const auto& row : rows->rows) {
      PlanRecord record = RecordOf(area.records, row, 1);
      // operator[] inserts an empty list for a parent with no children, so every record gets a
      // children list, empty when it has none.
      record.children = std::move(children[row.at(0).value_or("")]);
      chapter.records.push_back(std::move(record));
    }
    return chapter;
  }

 private:
  // Keeps the database error out of the answer; the caller sees only ReadFailure.
  Result<db::SqlRows, FunctionError> Run(const rest::SqlStatement& statement) {
    auto result = tx_.Execute(statement.text, statement.params);
    if (!result.ok()) return ReadFailure();
    return std::move(result).value();
  }

  // Appends "<alias>.book_id = " with the book id as a UUID parameter; every call adds a fresh
  // parameter.
  void OfBook(store::SqlWriter& sql, std::string_view alias) {
    sql << alias << ".book_id = ";
    sql.TypedParam(ColumnType::kUuid, book_id_);
  }

  db::Transaction& tx_;
  // A reference, so the caller's book id string must outlive the reader.
  const std::string& book_id_;
};

// The plan of the book, or only its outline; only the book and the caller's role when the caller
// may not plan it; nothing when there is no such book.
Result<std::optional<Plan>, FunctionError> ReadPlan(db::Database& database,
                                                    const std::string& book_id,
                                                    const std::string& me, bool everything) {
  std::optional<Plan> plan;
  std::optional<FunctionError> failure;
  auto done = database.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
    const auto fail = [&](FunctionError error) {
      failure = std::move(error);
      return false;
    };
    auto book = ReadExportedBook(tx, book_id, me);
    if (!book.ok()) return fail(ReadFailure());
    // With no book, the transaction commits with `plan` unset, which the caller reads as a missing
    // book.
    if (!book->has_value()) return true;
    Plan read{.book = std::move(**book)};
    // Co-authors and higher roles get outline and area rows; lower roles get only the book and
    // role, which RefusedToNonPlanners then judges.
    if (read.book.role >= rest::BookRole::kCoAuthor) {
      PlanReader reader(tx, book_id);
      auto outline = reader.Outline();
      if (!outline.ok()) return fail(outline.error());
      read.outline = std::move(outline).value();
      // The book's non_fiction flag picks which area list is read.
      const auto& areas = read.book.non_fiction ? kNonFictionAreas : kFictionAreas;
      // With `everything` false the loop never runs, so an outline export reads no areas.
      for (size_t i = 0; everything && i < areas.size(); ++i) {
        auto chapter = reader.Area(areas[i]);
        if (!chapter.ok()) return fail(chapter.error());
        read.areas.push_back(std::move(chapter).value());
      }
    }
    plan = std::move(read);
    return true;
  });
  // An error set inside the transaction takes precedence over the transaction's own status.
  if (failure) return *failure;
  if (!done.ok()) return ReadFailure();
  return plan;
}

// One export of a book's plan: `name` its function, `file` its file name without extension.
class ExportPlan {
 public:
  // `everything` true exports the whole plan and false exports only the outline; both use the same
  // reading and answering path.
  ExportPlan(db::Database& database, bool everything)
      : database_(database), everything_(everything) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    auto export_request = ReadExportRequest(request);
    if (!export_request.ok()) return export_request.error();
    auto read = ReadPlan(database_, export_request->book_id, request.caller.user_id, everything_);
    if (!read.ok()) return read.error();
    // The book is passed when it was read and nullopt otherwise; any refusal is answered before
    // `**read` is used.
    if (auto refused =
            RefusedToNonPlanners(read->has_value() ? std::optional((*read)->book) : std::nullopt)) {
      return *refused;
    }
    Plan& plan = **read;

    std::vector<PlanChapter> chapters;
    if (everything_) {
      // For the whole plan the outline becomes the first chapter, titled "Chapter plans" for
      // non-fiction and "Outline" otherwise, and each area follows it.
      chapters.push_back({.title = plan.book.non_fiction ? "Chapter plans" : "Outline",
                          .records = std::move(plan.outline)});
      for (PlanChapter& area : plan.areas) chapters.push_back(std::move(area));
    } else {
      // For the outline only, each root outline item becomes a chapter, with its children as the
      // records and its own fields as the chapter's fields.
      for (PlanRecord& root : plan.outline) {
        chapters.push_back({.title = std::move(root.title),
                            .records = std::move(root.children),
                            .fields = std::move(root.fields)});
      }
    }
    const documents::Document document = documents::PlanDocument(
        {.title = plan.book.title, .subtitle = everything_ ? "Plan" : "Outline"},
        std::move(chapters));
    // The file name base is "planner-export" for the whole plan and "outline" for the outline
    // alone.
    return DocumentAnswer(document, *export_request, everything_ ? "planner-export" : "outline",
                          request.stop);
  }

 private:
  db::Database& database_;
  bool everything_;
};

// The ids of `characterIds` (strings only; other members are ignored), or nothing when the body
// has none: every character.
Result<std::optional<std::vector<std::string>>, FunctionError> SelectedCharacters(
    const FunctionRequest& request) {
  ASSIGN_OR_RETURN(auto body, JsonObjectBody(request));
  const json::value* listed = body.if_contains("characterIds");
  // An absent or explicitly null member both count as no selection.
  if (listed == nullptr || listed->is_null()) return std::optional<std::vector<std::string>>();
  // Any other non-array is refused with 400; an empty array stays an empty list, distinct from
  // having no list.
  if (!listed->is_array()) return FunctionError{400, "characterIds must be a list of ids"};
  std::vector<std::string> ids;
  for (const json::value& id : listed->as_array()) {
    if (id.is_string()) ids.emplace_back(id.get_string());
  }
  return std::optional(std::move(ids));
}

// export-character-sheets: a sheet per chosen character of the book's merged list.
class ExportCharacterSheets {
 public:
  // Holds the database by reference, so it must outlive the registered function.
  explicit ExportCharacterSheets(db::Database& database) : database_(database) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    auto export_request = ReadExportRequest(request);
    if (!export_request.ok()) return export_request.error();
    auto selected = SelectedCharacters(request);
    if (!selected.ok()) return selected.error();

    std::optional<ExportedBook> book;
    BookCast cast;
    std::vector<CharacterRelationship> relationships;
    std::vector<GroupMembership> memberships;
    std::optional<FunctionError> failure;
    auto done = database_.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      auto read_book = ReadExportedBook(tx, export_request->book_id, request.caller.user_id);
      if (!read_book.ok()) {
        failure = ReadFailure();
        return false;
      }
      book = std::move(read_book).value();
      // A refused caller still commits with only `book` set; the refusal is answered after the
      // transaction.
      if (RefusedToNonPlanners(book)) return true;
      PlanReader reader(tx, export_request->book_id);
      // A book with a series id reads the series cast as well.
      auto read_cast = reader.Cast(book->series_id.has_value());
      auto read_relationships = reader.Relationships();
      auto read_memberships = reader.Memberships();
      // All three reads run before any result is checked; the first error in the order cast,
      // relationships, memberships is the one reported.
      for (const FunctionError* error :
           {read_cast.ok() ? nullptr : &read_cast.error(),
            read_relationships.ok() ? nullptr : &read_relationships.error(),
            read_memberships.ok() ? nullptr : &read_memberships.error()}) {
        if (error != nullptr) {
          failure = *error;
          return false;
        }
      }
      cast = std::move(read_cast).value();
      relationships = std::move(read_relationships).value();
      memberships = std::move(read_memberships).value();
      return true;
    });
    if (failure) return *failure;
    if (!done.ok()) return ReadFailure();
    // A refusal found inside the transaction is answered here, once the transaction's results are
    // in.
    if (auto refused = RefusedToNonPlanners(book)) return *refused;

    const documents::Document document = documents::PlanDocument(
        {.title = book->title, .subtitle = "Character sheets"},
        CharacterSheets(MergedCast(cast), relationships, memberships, *selected));
    // Only the character-sheet export passes names_format as true.
    return DocumentAnswer(document, *export_request, "character-sheets", request.stop,
                          /*names_format=*/true);
  }

 private:
  db::Database& database_;
};

// Setting a PDF keeps the cores busy, as a manuscript export does.
constexpr ConcurrencyLimit kExportLimit{.per_user = 2, .total = 4};

// Both plan exports are built here and differ only in name and `everything`; they share the
// concurrency limit with character sheets.
ServerFunction PlanExport(std::string name, db::Database& database, bool everything) {
  return ServerFunction{
      .name = std::move(name),
      .access = FunctionAccess::kSignedIn,
      .run = ExportPlan(database, everything),
      .limit = kExportLimit,
  };
}

}  // namespace

// Exports the outline alone, with each root item as a chapter.
ServerFunction ExportOutlineFunction(db::Database& database) {
  return PlanExport("export-outline", database, false);
}

// Exports the whole plan: the outline followed by every area.
ServerFunction ExportPlannerDataFunction(db::Database& database) {
  return PlanExport("export-planner-data", database, true);
}

// Reads only the cast, relationships and memberships, never the outline or areas.
ServerFunction ExportCharacterSheetsFunction(db::Database& database) {
  return ServerFunction{
      .name = "export-character-sheets",
      .access = FunctionAccess::kSignedIn,
      .run = ExportCharacterSheets(database),
      .limit = kExportLimit,
  };
}

}  // namespace lumeric::functions
