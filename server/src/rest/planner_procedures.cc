#include "rest/planner_procedures.h"

#include <boost/json.hpp>
#include <string_view>

#include "rest/access_rules.h"
#include "rest/db_errors.h"
#include "store/json_canonical.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

struct CountedMember {
  std::string_view member;
  std::string_view table;
  std::string_view condition;  // extra SQL over the table's rows at alias `t`, or empty
};
constexpr CountedMember kCounts[] = {
    {"outline", "book_outline_items", ""},
    {"characters", "book_characters", ""},
    {"arcs", "book_plot_arcs", ""},
    {"locations", "book_locations", ""},
    {"timeline", "timeline_events", "t.\"scope\" = 'book'"},
    {"notes", "book_notes", ""},
    {"research", "book_research_sources", ""},
    {"concepts", "book_key_concepts", ""},
    {"topics", "book_topics", ""},
    {"systems", "book_systems", ""},
    {"factions", "book_factions", ""},
    {"promises", "book_promises", ""},
    {"thesis", "book_thesis", ""},
    {"arguments", "book_arguments", ""},
    {"claims", "book_claims", ""},
    // The chapters the chapter planner shows: root outline items of type chapter.
    {"chapters", "book_outline_items", "t.\"item_type\" = 'chapter' AND t.\"parent_id\" IS NULL"},
    {"caseStudies", "book_case_studies", ""},
    {"milestones", "book_milestones", ""},
};

Result<ProcedureResult, ApiError> PlannerCounts(ProcedureCall& call) {
  const ApiError refused{"42501", "permission denied for function get_planner_counts",
                         std::nullopt, std::nullopt};
  const auto& book = call.arguments.Get("_book_id");
  if (!call.caller.signed_in() || !book) return refused;
  const AccessContext context{call.caller, call.now_millis};
  AccessLookups lookups(call.transaction, context);
  auto role = lookups.RoleOnBook(*book);
  if (!role.ok()) return role.error();
  if (role.value() < BookRole::kCoAuthor) return refused;

  SqlWriter sql(call.transaction.engine());
  sql << "SELECT ";
  for (const CountedMember& count : kCounts) {
    if (&count != kCounts) sql << ", ";
    sql << "(SELECT COUNT(*) FROM \"" << count.table << "\" AS t WHERE t.\"book_id\" = ";
    sql.SharedParam("book", ColumnType::kUuid, *book);
    if (!count.condition.empty()) sql << " AND " << count.condition;
    sql << ")";
  }
  auto counted = Run(call.transaction, std::move(sql).Finish());
  if (!counted.ok()) return counted.error();
  const auto& row = counted->rows.at(0);
  boost::json::object counts;
  for (size_t i = 0; i < std::size(kCounts); ++i) {
    counts[kCounts[i].member] = std::stoll(row.at(i).value_or("0"));
  }
  std::string json;
  store::AppendCanonicalJson(counts, json);
  return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = std::move(json)};
}

}  // namespace

std::vector<Procedure> PlannerProcedures() {
  return {{.name = "get_planner_counts",
           .arguments = {{"_book_id", ColumnType::kUuid}},
           .run = PlannerCounts}};
}

}  // namespace lumeric::rest
