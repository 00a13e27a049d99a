/*
 * Implements the one remote procedure of books' collaboration. It reads the invitation addressed
 * to the caller's e-mail, with its expiry compared in SQL against the request's instant, then
 * upserts the caller into `book_collaborators` with the invitation's role, marks the invitation
 * accepted, and answers the collaborator row as canonical JSON. All three statements run on the
 * call's transaction in that order, and any failed statement returns its error at once.
 * BookProcedures hands the procedure, its name and its one uuid argument to whoever registers
 * procedures.
 */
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

namespace lumeric::rest {
namespace {

using schema::ColumnType;

// Builds an error from a code and a message alone; details and hint stay empty.
ApiError Refused(std::string code, std::string message) {
  return {std::move(code), std::move(message), std::nullopt, std::nullopt};
}

// Minimal column descriptions, name and type only, that SelectExpression needs to render the
// returned uuid and timestamp cells for the transaction's engine.
const schema::Column kId{.name = "id", .type = ColumnType::kUuid};
const schema::Column kBookId{.name = "book_id", .type = ColumnType::kUuid};
const schema::Column kCreatedAt{.name = "created_at", .type = ColumnType::kTimestamptz};

// One 42501 error covers every case where the invitation is not the caller's: an anonymous caller,
// an empty e-mail, no id argument, an unknown id or an invitation to another address all look the
// same.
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
  // The expiry test is done by the database and comes back as "1" or "0"; for example, an
  // invitation expiring in 2001, checked at any later instant, yields "0" and is refused as
  // expired below.
  read << "SELECT " << schema::SelectExpression(engine, kBookId, "\"book_id\"")
       << ", \"role\", \"status\", CASE WHEN \"expires_at\" > ";
  read.TypedParam(ColumnType::kTimestamptz, now);
  read << " THEN 1 ELSE 0 END FROM \"book_invitations\" WHERE \"id\" = ";
  read.TypedParam(ColumnType::kUuid, *invitation_id);
  read << " AND \"email\" = ";
  read.TypedParam(ColumnType::kText, email.value());
  auto found = Run(call.transaction, std::move(read).Finish());
  if (!found.ok()) return found.error();
  // No row means either no such id or an id addressed to another e-mail; the query cannot tell
  // these apart, and both answer 42501.
  if (found->rows.empty()) return not_yours;
  const auto& invitation = found->rows.front();
  const std::string book = invitation[0].value_or("");
  const std::string role = invitation[1].value_or("");
  // Status is checked before expiry, so an already accepted invitation that has since expired
  // reports "no longer pending".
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
  // The conflict target (book_id, user_id) makes an existing member keep their one row with the
  // role replaced. Because only role is updated, RETURNING gives that row's original id and
  // created_at rather than the fresh values bound above.
  join << ") ON CONFLICT (\"book_id\", \"user_id\") DO UPDATE SET \"role\" = excluded.\"role\" "
          "RETURNING "
       << schema::SelectExpression(engine, kId, "\"id\"") << ", "
       << schema::SelectExpression(engine, kCreatedAt, "\"created_at\"");
  auto joined = Run(call.transaction, std::move(join).Finish());
  if (!joined.ok()) return joined.error();

  // Marking the invitation accepted after the upsert means a second call fails the pending check
  // with P0001.
  SqlWriter answer(engine);
  answer << "UPDATE \"book_invitations\" SET \"status\" = 'accepted' WHERE \"id\" = ";
  answer.TypedParam(ColumnType::kUuid, *invitation_id);
  auto answered = Run(call.transaction, std::move(answer).Finish());
  if (!answered.ok()) return answered.error();

  // The insert or update of one row returns exactly one row, which `at(0)` relies on.
  const auto& row = joined->rows.at(0);
  // The answer joins the returned id and created_at with values already known here, without
  // reading the row again.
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

// Each entry binds the SQL-facing name and typed arguments to the function that runs it.
std::vector<Procedure> BookProcedures() {
  return {
      {.name = "accept_book_invitation",
       .arguments = {{"p_invitation_id", ColumnType::kUuid}},
       .run = AcceptInvitation},
  };
}

}  // namespace lumeric::rest
