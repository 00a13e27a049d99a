#include "rest/book_procedures.h"

#include <boost/json.hpp>
#include <string_view>

#include "rest/access_rules.h"
#include "rest/db_errors.h"
#include "rest/write_hooks.h"
#include "schema/ddl.h"
#include "store/ids.h"
#include "store/json_canonical.h"
#include "store/timestamps.h"
#include "store/value_codec.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

ApiError Refused(std::string code, std::string message) {
  return {std::move(code), std::move(message), std::nullopt, std::nullopt};
}

// The members of a batch count and where each is counted; tables that later versions add count
// as soon as the catalogue has them.
struct PlannerCount {
  std::string_view member;
  std::string_view table;
  std::string_view condition;  // extra SQL over the table's rows, or empty
};
constexpr PlannerCount kBatchCounts[] = {
    {"outline", "book_outline_items", ""},
    {"characters", "book_characters", ""},
    {"arcs", "book_plot_arcs", ""},
    {"locations", "book_locations", ""},
    {"timeline", "timeline_events", "\"scope\" = 'book'"},
    {"notes", "book_notes", ""},
    {"research", "book_research_sources", ""},
    {"concepts", "book_key_concepts", ""},
    {"topics", "book_topics", ""},
};

const schema::Column kId{.name = "id", .type = ColumnType::kUuid};
const schema::Column kBookId{.name = "book_id", .type = ColumnType::kUuid};
const schema::Column kCreatedAt{.name = "created_at", .type = ColumnType::kTimestamptz};

Result<ProcedureResult, ApiError> PlannerCountsBatch(ProcedureCall& call) {
  if (!call.caller.signed_in()) {
    return Refused("42501", "permission denied for function get_planner_counts_batch");
  }
  const db::Engine engine = call.transaction.engine();
  const AccessContext context{call.caller, call.now_millis};
  std::vector<std::string> asked;
  if (const auto& ids = call.arguments.Get("_book_ids")) {
    if (auto array = store::ArrayValue(*ids)) {
      for (const auto& id : array->get_array()) {
        if (id.is_string()) asked.emplace_back(id.get_string());
      }
    }
  }
  if (asked.empty()) return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = "{}"};

  SqlWriter books(engine);
  books << "SELECT " << schema::SelectExpression(engine, kId, "b.\"id\"")
        << " FROM \"books\" AS b WHERE ";
  books.InList("b.\"id\"", ColumnType::kUuid, asked);
  books << " AND ";
  access::BookRule(books, context, access::BookPath{{}, true}, "b", BookRole::kCoAuthor);
  auto planned = Run(call.transaction, std::move(books).Finish());
  if (!planned.ok()) return planned.error();
  boost::json::object counts;
  std::vector<std::string> shown;
  for (const auto& row : planned->rows) {
    if (!row[0]) continue;
    shown.push_back(*row[0]);
    boost::json::object zeros;
    for (const auto& count : kBatchCounts) zeros[count.member] = 0;
    counts[*row[0]] = std::move(zeros);
  }

  for (const auto& count : kBatchCounts) {
    if (shown.empty() || schema::Catalogue::Current().FindTable(count.table) == nullptr) continue;
    SqlWriter sql(engine);
    sql << "SELECT " << schema::SelectExpression(engine, kBookId, "t.\"book_id\"")
        << ", COUNT(*) FROM \"" << count.table << "\" AS t WHERE ";
    sql.InList("t.\"book_id\"", ColumnType::kUuid, shown);
    if (!count.condition.empty()) sql << " AND t." << count.condition;
    sql << " GROUP BY t.\"book_id\"";
    auto grouped = Run(call.transaction, std::move(sql).Finish());
    if (!grouped.ok()) return grouped.error();
    for (const auto& row : grouped->rows) {
      if (!row[0] || !row[1]) continue;
      counts[*row[0]].as_object()[count.member] = std::stoll(*row[1]);
    }
  }
  std::string json;
  store::AppendCanonicalJson(counts, json);
  return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = std::move(json)};
}

Result<ProcedureResult, ApiError> AcceptInvitation(ProcedureCall& call) {
  const ApiError not_yours =
      Refused("42501", "no invitation with this id is addressed to the caller's confirmed e-mail");
  if (!call.caller.signed_in()) return not_yours;
  const db::Engine engine = call.transaction.engine();
  const AccessContext context{call.caller, call.now_millis};
  AccessLookups lookups(call.transaction, context);
  auto email = lookups.MyEmail();
  if (!email.ok()) return email.error();
  const auto& invitation_id = call.arguments.Get("p_invitation_id");
  if (email->empty() || !invitation_id) return not_yours;

  const std::string now = store::FormatTimestampMillis(call.now_millis);
  SqlWriter read(engine);
  read << "SELECT " << schema::SelectExpression(engine, kBookId, "\"book_id\"")
       << ", \"role\", \"status\", CASE WHEN \"expires_at\" > ";
  read.TypedParam(ColumnType::kTimestamptz, now);
  read << " THEN 1 ELSE 0 END FROM \"book_invitations\" WHERE \"id\" = ";
  read.TypedParam(ColumnType::kUuid, *invitation_id);
  read << " AND \"email\" = ";
  read.TypedParam(ColumnType::kText, email.value());
  auto found = Run(call.transaction, std::move(read).Finish());
  if (!found.ok()) return found.error();
  if (found->rows.empty()) return not_yours;
  const auto& invitation = found->rows.front();
  const std::string book = invitation[0].value_or("");
  const std::string role = invitation[1].value_or("");
  if (invitation[2].value_or("") != "pending") {
    return Refused("P0001", "the invitation is no longer pending");
  }
  if (invitation[3].value_or("0") != "1") return Refused("P0001", "the invitation has expired");
  // Ownership comes from the book alone (OD-31): an invitation never grants "owner".
  if (role != "co_author" && role != "editor" && role != "viewer") return not_yours;

  const std::string& me = call.caller.user_id;
  SqlWriter join(engine);
  join << "INSERT INTO \"book_collaborators\" (\"id\", \"book_id\", \"user_id\", \"role\", "
          "\"created_at\") VALUES (";
  join.TypedParam(ColumnType::kUuid, store::NewUuid()) << ", ";
  join.TypedParam(ColumnType::kUuid, book) << ", ";
  join.TypedParam(ColumnType::kUuid, me) << ", ";
  join.TypedParam(ColumnType::kText, role) << ", ";
  join.TypedParam(ColumnType::kTimestamptz, now);
  join << ") ON CONFLICT (\"book_id\", \"user_id\") DO UPDATE SET \"role\" = excluded.\"role\" "
          "RETURNING "
       << schema::SelectExpression(engine, kId, "\"id\"") << ", "
       << schema::SelectExpression(engine, kCreatedAt, "\"created_at\"");
  auto joined = Run(call.transaction, std::move(join).Finish());
  if (!joined.ok()) return joined.error();

  SqlWriter answer(engine);
  answer << "UPDATE \"book_invitations\" SET \"status\" = 'accepted' WHERE \"id\" = ";
  answer.TypedParam(ColumnType::kUuid, *invitation_id);
  auto answered = Run(call.transaction, std::move(answer).Finish());
  if (!answered.ok()) return answered.error();

  const auto& row = joined->rows.at(0);
  boost::json::object collaborator{{"id", row[0].value_or("")},
                                   {"book_id", book},
                                   {"user_id", me},
                                   {"role", role},
                                   {"created_at", row[1].value_or("")}};
  std::string json;
  store::AppendCanonicalJson(collaborator, json);
  return ProcedureResult{.kind = ProcedureResult::Kind::kJson, .json = std::move(json)};
}

}  // namespace

std::vector<Procedure> BookProcedures() {
  return {
      {.name = "get_planner_counts_batch",
       .arguments = {{"_book_ids", ColumnType::kUuidArray}},
       .run = PlannerCountsBatch},
      {.name = "accept_book_invitation",
       .arguments = {{"p_invitation_id", ColumnType::kUuid}},
       .run = AcceptInvitation},
  };
}

}  // namespace lumeric::rest
