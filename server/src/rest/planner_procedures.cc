/*
 * Two procedures count rows in a book's planning tables, and both are driven by the kCounts table.
 * The single form checks the caller's role on one book, then counts every member in one SELECT of
 * scalar subqueries. The batch form first keeps only the asked books the caller may plan, using
 * the books access rule, and seeds each of them with zeros for the in_batch members. It then runs
 * one grouped count per in_batch table and writes in the counts it finds. Both answer with a
 * canonical JSON object.
 */
#include "rest/planner_procedures.h"

#include <boost/json.hpp>
#include <string_view>

#include "rest/access_rules.h"
#include "rest/db_errors.h"
#include "schema/ddl.h"
#include "store/json_canonical.h"
#include "store/value_codec.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

// member is the JSON key in the answer, and table is the table whose rows are counted for the
// book.
struct CountedMember {
  std::string_view member;
  std::string_view table;
  std::string_view condition;  // extra SQL over the table's rows at alias `t`, or empty
  bool in_batch;               // also answered by the batch over many books
};
// PlannerCounts matches the i-th result column to the i-th entry, so the entries must stay in the
// same order as the SELECT list built from them.
constexpr CountedMember kCounts[] = {
    {"outline", "book_outline_items", "", true},
    {"characters", "book_characters", "", true},
    {"arcs", "book_plot_arcs", "", true},
    {"locations", "book_locations", "", true},
    {"timeline", "timeline_events", "t.\"scope\" = 'book'", true},
    {"notes", "book_notes", "", true},
    {"research", "book_research_sources", "", true},
    {"concepts", "book_key_concepts", "", true},
    {"topics", "book_topics", "", true},
    {"systems", "book_systems", "", false},
    {"factions", "book_factions", "", false},
    {"promises", "book_promises", "", false},
    {"thesis", "book_thesis", "", false},
    {"arguments", "book_arguments", "", false},
    {"claims", "book_claims", "", false},
    // The chapters the chapter planner shows: root outline items of type chapter.
    {"chapters", "book_outline_items", "t.\"item_type\" = 'chapter' AND t.\"parent_id\" IS NULL",
     false},
    {"caseStudies", "book_case_studies", "", false},
    {"milestones", "book_milestones", "", false},
};

// Every refusal carries 42501 and the procedure's name, whether the caller is anonymous, left out
// the argument or lacks the role.
ApiError Refused(std::string_view procedure) {
  return {"42501", "permission denied for function " + std::string(procedure), std::nullopt,
          std::nullopt};
}

Result<ProcedureResult, ApiError> PlannerCounts(ProcedureCall& call) {
  const ApiError refused = Refused("get_planner_counts");
  const auto& book = call.arguments.Get("_book_id");
  // A missing _book_id is refused like an unauthorised call, not reported as a missing argument.
  if (!call.caller.signed_in() || !book) return refused;
  const AccessContext context{call.caller, call.now_millis};
  AccessLookups lookups(call.transaction, context);
  auto role = lookups.RoleOnBook(*book);
  // A failure of the role lookup is passed through as its own error.
  if (!role.ok()) return role.error();
  // Roles ordered below kCoAuthor are refused.
  if (role.value() < BookRole::kCoAuthor) return refused;

  SqlWriter sql(call.transaction.engine());
  sql << "SELECT ";
  for (const CountedMember& count : kCounts) {
    // Comparing the address with the array's start singles out the first entry, so commas go only
    // between subqueries.
    if (&count != kCounts) sql << ", ";
    sql << "(SELECT COUNT(*) FROM \"" << count.table << "\" AS t WHERE t.\"book_id\" = ";
    // The same book id is bound through SharedParam in every subquery.
    sql.SharedParam("book", ColumnType::kUuid, *book);
    if (!count.condition.empty()) sql << " AND " << count.condition;
    sql << ")";
  }
  auto counted = Run(call.transaction, std::move(sql).Finish());
  if (!counted.ok()) return counted.error();
  // A SELECT without FROM yields exactly one row; a NULL count falls back to "0".
  const auto& row = counted->rows.at(0);
  boost::json::object counts;
  for (size_t i = 0; i < std::size(kCounts); ++i) {
    counts[kCounts[i].member] = std::stoll(row.at(i).value_or("0"));
  }
  std::string json;
  store::AppendCanonicalJson(counts, json);
  return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = std::move(json)};
}

// Renders the id column with SelectExpression, so ids are read back in the uuid's canonical text
// form and used as keys of the answer.
const schema::Column kBookId{.name = "book_id", .type = ColumnType::kUuid};

Result<ProcedureResult, ApiError> PlannerCountsBatch(ProcedureCall& call) {
  if (!call.caller.signed_in()) return Refused("get_planner_counts_batch");
  const db::Engine engine = call.transaction.engine();
  const AccessContext context{call.caller, call.now_millis};
  std::vector<std::string> asked;
  // An argument that is absent, not an array, or holds non-string elements contributes nothing,
  // and an empty list answers {} without touching the database.
  if (const auto& ids = call.arguments.Get("_book_ids")) {
    if (auto array = store::ArrayValue(*ids)) {
      for (const auto& id : array->get_array()) {
        if (id.is_string()) asked.emplace_back(id.get_string());
      }
    }
  }
  if (asked.empty()) return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = "{}"};

  SqlWriter books(engine);
  books << "SELECT " << schema::SelectExpression(engine, kBookId, "b.\"id\"")
        << " FROM \"books\" AS b WHERE ";
  books.InList("b.\"id\"", ColumnType::kUuid, asked);
  books << " AND ";
  // The access rule restricts the listed ids to books on which the caller is at least co-author,
  // so ids that are unknown or not plannable never appear in the answer.
  access::BookRule(books, context, access::BookPath{{}, true}, "b", BookRole::kCoAuthor);
  ASSIGN_OR_RETURN(auto planned, Run(call.transaction, std::move(books).Finish()));
  boost::json::object counts;
  std::vector<std::string> shown;
  for (const auto& row : planned.rows) {
    if (!row[0]) continue;
    shown.push_back(*row[0]);
    boost::json::object zeros;
    for (const CountedMember& count : kCounts) {
      // Only in_batch members are seeded; a grouped query returns no row for a book with nothing
      // in that table, so these zeros are what it reports.
      if (count.in_batch) zeros[count.member] = 0;
    }
    counts[*row[0]] = std::move(zeros);
  }
  // If none of the asked books may be planned, the answer is {} and no counts run.
  if (shown.empty()) return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = "{}"};

  // One grouped query per in_batch member, each limited to the shown books.
  for (const CountedMember& count : kCounts) {
    if (!count.in_batch) continue;
    SqlWriter sql(engine);
    sql << "SELECT " << schema::SelectExpression(engine, kBookId, "t.\"book_id\"")
        << ", COUNT(*) FROM \"" << count.table << "\" AS t WHERE ";
    sql.InList("t.\"book_id\"", ColumnType::kUuid, shown);
    if (!count.condition.empty()) sql << " AND " << count.condition;
    sql << " GROUP BY t.\"book_id\"";
    ASSIGN_OR_RETURN(auto grouped, Run(call.transaction, std::move(sql).Finish()));
    for (const auto& row : grouped.rows) {
      // Rows with a null id or count are skipped, and those books keep their zero.
      if (!row[0] || !row[1]) continue;
      counts[*row[0]].as_object()[count.member] = std::stoll(*row[1]);
    }
  }
  std::string json;
  store::AppendCanonicalJson(counts, json);
  return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = std::move(json)};
}

}  // namespace

// Registers both procedures under their public names with the argument names and types the client
// sends.
std::vector<Procedure> PlannerProcedures() {
  return {{.name = "get_planner_counts",
           .arguments = {{"_book_id", ColumnType::kUuid}},
           .run = PlannerCounts},
          {.name = "get_planner_counts_batch",
           .arguments = {{"_book_ids", ColumnType::kUuidArray}},
           .run = PlannerCountsBatch}};
}

}  // namespace lumeric::rest
