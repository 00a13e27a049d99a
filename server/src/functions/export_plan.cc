#include "functions/export_plan.h"

#include <boost/json/parse.hpp>
#include <cstdlib>
#include <functional>
#include <map>

#include "documents/docx_writer.h"
#include "documents/pdf_writer.h"
#include "documents/plan.h"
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
  std::string_view label;
  std::string_view sql;
  ColumnType type = ColumnType::kText;
};

// One kind of record of a book's plan: where its rows are, its title, its fields, and its order.
struct PlanRecords {
  std::string_view table;
  std::string_view title;
  std::vector<PlanField> fields;
  std::string_view order;
};

// An area of a plan: a chapter of records, and where the records below each of them are.
struct PlanArea {
  std::string_view chapter;
  PlanRecords records;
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

const std::vector<PlanField> kNoteFields = {
    {"Category", "t.category"}, {"Tags", "t.tags", ColumnType::kTextArray}, {"Body", "t.body"}};

const PlanRecords kNotes{"book_notes", "t.title", kNoteFields, "t.pinned DESC, t.created_at DESC"};

const std::vector<PlanArea> kFictionAreas = {
    {"Characters",
     {"book_characters",
      "t.name",
      {{"Role", "t.role"},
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
       {"Notes", "t.general_notes"}},
      "t.name, t.id"}},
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

FunctionError ReadFailure() { return {500, "The plan could not be read"}; }

const PlanRecords kOutline{"book_outline_items", "t.title", kOutlineFields,
                           "t.order_index, t.created_at, t.id"};

std::string Cell(db::Engine engine, ColumnType type, const std::string& sql) {
  return schema::SelectExpression(engine, schema::Column{.name = "cell", .type = type}, sql);
}

// `SELECT <leading…>, <title>, <fields…> FROM <table> t WHERE <where> ORDER BY <order>`.
rest::SqlStatement RecordsQuery(db::Engine engine, const PlanRecords& records,
                                const std::vector<std::string>& leading,
                                const std::function<void(store::SqlWriter&)>& where) {
  store::SqlWriter sql(engine);
  sql << "SELECT ";
  for (const std::string& cell : leading) sql << cell << ", ";
  sql << "CAST(" << records.title << " AS TEXT)";
  for (const PlanField& field : records.fields) {
    sql << ", " << Cell(engine, field.type, std::string(field.sql));
  }
  sql << " FROM " << records.table << " t WHERE ";
  where(sql);
  sql << " ORDER BY " << records.order;
  return std::move(sql).Finish();
}

// A field's text as a reader sees it: arrays listed with commas.
std::string FieldText(const PlanField& field, const std::optional<std::string>& cell) {
  if (!cell) return "";
  if (field.type != ColumnType::kTextArray) return *cell;
  boost::system::error_code error;
  const json::value array = json::parse(*cell, error);
  std::string listed;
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
  PlanRecord record{.title = row.at(first).value_or("")};
  for (size_t i = 0; i < records.fields.size(); ++i) {
    record.fields.emplace_back(records.fields[i].label,
                               FieldText(records.fields[i], row.at(first + 1 + i)));
  }
  return record;
}

// What an export shows of a book, read in one snapshot with the caller's role on it.
struct Plan {
  std::string title;
  rest::BookRole role = rest::BookRole::kNone;
  bool non_fiction = false;
  std::vector<PlanRecord> outline{};
  std::vector<PlanChapter> areas{};
};

class PlanReader {
 public:
  PlanReader(db::Transaction& tx, const std::string& book_id) : tx_(tx), book_id_(book_id) {}

  // The book's title, type and owner and the caller's collaborator role; nothing when the book
  // does not exist.
  Result<std::optional<std::vector<std::optional<std::string>>>, FunctionError> Book(
      const std::string& me) {
    store::SqlWriter sql(tx_.engine());
    sql << "SELECT b.title, coalesce(b.book_type, 'fiction'), "
        << Cell(tx_.engine(), ColumnType::kUuid, "b.user_id")
        << ", (SELECT c.role FROM book_collaborators c WHERE c.book_id = b.id AND c.user_id = ";
    sql.TypedParam(ColumnType::kUuid, me);
    sql << ") FROM books b WHERE b.id = ";
    sql.TypedParam(ColumnType::kUuid, book_id_);
    auto rows = Run(std::move(sql).Finish());
    if (!rows.ok()) return rows.error();
    if (rows->rows.empty()) return std::optional<std::vector<std::optional<std::string>>>();
    return std::optional(std::move(rows->rows.front()));
  }

  Result<std::vector<PlanRecord>, FunctionError> Outline() {
    const db::Engine engine = tx_.engine();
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
    return documents::OutlineTree(std::move(items));
  }

  // The area's records with the records below each of them.
  Result<PlanChapter, FunctionError> Area(const PlanArea& area) {
    const db::Engine engine = tx_.engine();
    std::map<std::string, std::vector<PlanRecord>> children;
    if (area.children) {
      auto rows = Run(
          RecordsQuery(engine, *area.children,
                       {Cell(engine, ColumnType::kUuid, "t." + std::string(area.parent_column))},
                       [&](store::SqlWriter& sql) {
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
      record.children = std::move(children[row.at(0).value_or("")]);
      chapter.records.push_back(std::move(record));
    }
    return chapter;
  }

 private:
  Result<db::SqlRows, FunctionError> Run(const rest::SqlStatement& statement) {
    auto result = tx_.Execute(statement.text, statement.params);
    if (!result.ok()) return ReadFailure();
    return std::move(result).value();
  }

  void OfBook(store::SqlWriter& sql, std::string_view alias) {
    sql << alias << ".book_id = ";
    sql.TypedParam(ColumnType::kUuid, book_id_);
  }

  db::Transaction& tx_;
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
    PlanReader reader(tx, book_id);
    auto book = reader.Book(me);
    if (!book.ok()) return fail(book.error());
    if (!book->has_value()) return true;
    const auto& row = **book;
    Plan read{.title = row.at(0).value_or(""),
              .role = rest::BookRoleOf(me, row.at(2), row.at(3)),
              .non_fiction = row.at(1) == "non-fiction"};
    if (read.role >= rest::BookRole::kCoAuthor) {
      auto outline = reader.Outline();
      if (!outline.ok()) return fail(outline.error());
      read.outline = std::move(outline).value();
      const auto& areas = read.non_fiction ? kNonFictionAreas : kFictionAreas;
      for (size_t i = 0; everything && i < areas.size(); ++i) {
        auto chapter = reader.Area(areas[i]);
        if (!chapter.ok()) return fail(chapter.error());
        read.areas.push_back(std::move(chapter).value());
      }
    }
    plan = std::move(read);
    return true;
  });
  if (failure) return *failure;
  if (!done.ok()) return ReadFailure();
  return plan;
}

// One export of a book's plan: `name` its function, `file` its file name without extension.
class ExportPlan {
 public:
  ExportPlan(db::Database& database, bool everything)
      : database_(database), everything_(everything) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    auto export_request = ReadExportRequest(request);
    if (!export_request.ok()) return export_request.error();
    auto read = ReadPlan(database_, export_request->book_id, request.caller.user_id, everything_);
    if (!read.ok()) return read.error();
    if (!read->has_value() || (*read)->role == rest::BookRole::kNone) {
      return FunctionError{404, "Book not found"};
    }
    Plan& plan = **read;
    if (plan.role < rest::BookRole::kCoAuthor) {
      return FunctionError{403, "Only the book's owner and co-authors can export its plan"};
    }

    std::vector<PlanChapter> chapters;
    if (everything_) {
      chapters.push_back({.title = plan.non_fiction ? "Chapter plans" : "Outline",
                          .records = std::move(plan.outline)});
      for (PlanChapter& area : plan.areas) chapters.push_back(std::move(area));
    } else {
      for (PlanRecord& root : plan.outline) {
        chapters.push_back({.title = std::move(root.title),
                            .records = std::move(root.children),
                            .fields = std::move(root.fields)});
      }
    }
    const documents::Document document = documents::PlanDocument(
        {.title = plan.title, .subtitle = everything_ ? "Plan" : "Outline"}, std::move(chapters));

    const std::string file = everything_ ? "planner-export" : "outline";
    const FunctionError write_failure{500, "The document could not be written"};
    Result<std::string> bytes = export_request->pdf ? documents::WritePdf(document, request.stop)
                                                    : documents::WriteDocx(document);
    if (!bytes.ok() && bytes.error().code() == StatusCode::kUnavailable) {
      return FunctionError{503, "The export was stopped before it was done"};
    }
    if (!bytes.ok()) return write_failure;
    return JsonReply(json::object{{"content", Base64(*bytes)},
                                  {"filename", file + (export_request->pdf ? ".pdf" : ".docx")}});
  }

 private:
  db::Database& database_;
  bool everything_;
};

ServerFunction PlanExport(std::string name, db::Database& database, bool everything) {
  return ServerFunction{
      .name = std::move(name),
      .access = FunctionAccess::kSignedIn,
      .run = ExportPlan(database, everything),
      // Setting a PDF keeps the cores busy, as a manuscript export does.
      .limit = {.per_user = 2, .total = 4},
  };
}

}  // namespace

ServerFunction ExportOutlineFunction(db::Database& database) {
  return PlanExport("export-outline", database, false);
}

ServerFunction ExportPlannerDataFunction(db::Database& database) {
  return PlanExport("export-planner-data", database, true);
}

}  // namespace lumeric::functions
