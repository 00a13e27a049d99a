/*
 * Answers one REST call. Handle checks the profile, method and Accept header, then sends `rpc/`
 * paths to Call, and resolves everything else through ResolveTable, ParseQueryString and
 * ResolveQuery with a gate that admits only tables having an access policy. A write reads its body
 * and renders its target selection before the transaction opens. Inside the transaction a read
 * runs a SelectExecutor and a write runs Write. Failures inside the callback are stored in reply
 * while the callback returns false, and errors of the transaction itself pass through
 * ApiErrorFromDb.
 */
#include "rest/rest_engine.h"

#include <optional>
#include <set>

#include "rest/access_policy.h"
#include "rest/db_errors.h"
#include "rest/procedures.h"
#include "rest/query_parser.h"
#include "rest/resolver.h"
#include "rest/select_executor.h"
#include "rest/sql_builder.h"
#include "rest/write_executor.h"
#include "rest/write_hooks.h"
#include "store/json_canonical.h"
#include "store/timestamps.h"

namespace lumeric::rest {
namespace {

constexpr std::string_view kRpcPrefix = "rpc/";

// The row count goes into the details, e.g. "The result contains 0 rows".
ApiError SingleObjectError(size_t rows) {
  return {"PGRST116", "JSON object requested, multiple (or no) rows returned",
          "The result contains " + std::to_string(rows) + " rows", std::nullopt};
}

// What every answer of rows shares: the body in the asked form and Content-Range.
struct RowsAnswer {
  std::vector<JsonObject> rows;
  // Absent when no count was asked for; the header then shows `*` as the total.
  std::optional<int64_t> total;
  // Position of the first row, so the range starts here.
  int64_t offset = 0;
};

Result<RestReply, ApiError> ReplyWithRows(const RestCall& call, const AcceptSpec& accept,
                                          RowsAnswer answer, int status) {
  RestReply reply;
  reply.status = status;
  const auto count = static_cast<int64_t>(answer.rows.size());
  const std::string total = answer.total ? std::to_string(*answer.total) : "*";
  const std::string range =
      count > 0 ? std::to_string(answer.offset) + "-" + std::to_string(answer.offset + count - 1)
                : "*";
  reply.headers.emplace_back("Content-Range", range + "/" + total);
  if (accept.kind == AcceptKind::kSingleObject) {
    // The single-object form requires exactly one row; zero or several rows replace the whole
    // reply with PGRST116.
    if (count != 1) return SingleObjectError(answer.rows.size());
    AppendObject(answer.rows.front(), accept.strip_nulls, reply.body);
  } else if (accept.kind == AcceptKind::kCsv) {
    reply.body = Csv(answer.rows);
    reply.headers.emplace_back("Content-Type", "text/csv; charset=utf-8");
  } else {
    reply.body = JsonArray(answer.rows, accept.strip_nulls);
  }
  if (call.method == "HEAD") reply.body.clear();
  return reply;
}

// The answer of a read: 206 when a count shows it holds only part of the matching rows.
Result<RestReply, ApiError> ReadReply(const RestCall& call, const AcceptSpec& accept,
                                      SelectResult selected, int64_t offset) {
  const auto count = static_cast<int64_t>(selected.rows.size());
  // Offset 0 with 10 of 25 rows is partial (206), all 25 rows from offset 0 is 200, and no count
  // or no rows is always 200.
  const bool partial =
      selected.total && count > 0 && (offset > 0 || offset + count < *selected.total);
  return ReplyWithRows(call, accept, {std::move(selected.rows), selected.total, offset},
                       partial ? 206 : 200);
}

// Any method other than POST or PATCH counts as a delete; Handle has already refused methods
// outside GET, HEAD, POST, PATCH and DELETE.
WriteKind WriteKindOf(const RestCall& call) {
  return call.method == "POST"    ? WriteKind::kInsert
         : call.method == "PATCH" ? WriteKind::kUpdate
                                  : WriteKind::kDelete;
}

// A write in its transaction, and its answer.
Result<RestReply, ApiError> Write(const RestCall& call, const AcceptSpec& accept,
                                  const Preferences& prefer, const AccessContext& context,
                                  db::Transaction& tx, const SqlBuilder& builder,
                                  const ResolvedNode& node, const WriteBody& body,
                                  const std::optional<RenderedSelect>& targets,
                                  const AccessPolicies& policies, const Clock& clock) {
  const WriteKind kind = WriteKindOf(call);
  WriteExecutor writer(tx, builder, policies, context, clock, accept.strip_nulls);
  ASSIGN_OR_RETURN(auto outcome, writer.Run({kind, node, prefer, body, targets}));
  // The max-affected limit applies only under strict handling. Its error makes the caller's
  // callback return false, so the write does not commit.
  if (prefer.handling_strict && prefer.max_affected && outcome.affected > *prefer.max_affected) {
    return ApiError{"PGRST124", "Query result exceeds max-affected preference constraint",
                    "The query affects " + std::to_string(outcome.affected) + " rows",
                    std::nullopt};
  }
  const bool insert = kind == WriteKind::kInsert;
  if (prefer.return_kind != ReturnKind::kRepresentation) {
    RestReply reply;
    reply.status = insert ? 201 : 204;
    if (prefer.count) {
      reply.headers.emplace_back("Content-Range", "*/" + std::to_string(outcome.affected));
    }
    return reply;
  }
  auto reply =
      ReplyWithRows(call, accept, {std::move(outcome.rows), std::nullopt, 0}, insert ? 201 : 200);
  if (!reply.ok()) return reply;
  // A write answers `*/affected`: how many rows it changed, not a range of them.
  reply->headers.front().second =
      prefer.count ? "*/" + std::to_string(outcome.affected) : std::string("*/*");
  return reply;
}

// The argument names a call of an unknown procedure gave (for its error message): the body's
// keys, or the query's filters of a GET.
std::vector<std::string> GivenArguments(const RestCall& call, const QueryRequest& query) {
  std::vector<std::string> names;
  // Only plain filters of the top-level scope count; filters inside logic trees are not listed.
  if (call.method == "GET" || call.method == "HEAD") {
    const auto top = query.scopes.find(ScopePath{});
    for (const auto& condition :
         top == query.scopes.end() ? std::vector<Condition>() : top->second.conditions) {
      if (const auto* filter = std::get_if<Filter>(&condition.node)) {
        names.push_back(filter->field.column);
      }
    }
  } else if (const auto body = store::ParseJson(call.body); body && body->is_object()) {
    for (const auto& member : body->get_object()) names.emplace_back(member.key());
  }
  return names;
}

// `/rpc/<name>`: the procedure in its own transaction, and its answer.
Result<RestReply, ApiError> Call(db::Database& database, const schema::Catalogue& catalogue,
                                 const ProcedureRegistry& procedures, const RestCall& call,
                                 const AcceptSpec& accept, const Preferences& prefer,
                                 const AccessContext& context, const AccessPolicies& policies) {
  // The name is everything after "rpc/".
  const std::string name = call.path.substr(kRpcPrefix.size());
  const Procedure* procedure = procedures.Find(name);
  const bool read = call.method == "GET" || call.method == "HEAD";
  std::set<std::string> argument_names;
  if (procedure != nullptr) {
    for (const auto& argument : procedure->arguments) argument_names.insert(argument.name);
  }
  // The argument names go to the parser, and for an unknown procedure the set is empty. The query
  // is parsed before the not-found check, so a malformed query string reports its own error first
  // and a well-formed one can supply names to GivenArguments.
  ASSIGN_OR_RETURN(auto query, ParseQueryString(call.query, argument_names));
  if (procedure == nullptr) return ProcedureRegistry::NotFound(name, GivenArguments(call, query));
  ASSIGN_OR_RETURN(auto arguments,
                   read ? ProcedureRegistry::ArgumentsFromQuery(*procedure, query.rpc_args)
                        : ProcedureRegistry::ArgumentsFromBody(*procedure, call.body));

  // Placeholder; each path through the callback overwrites it.
  Result<RestReply, ApiError> reply = ApiError{};
  auto transaction = database.InTransaction(
      read ? db::TxMode::kRead : db::TxMode::kWrite, [&](db::Transaction& tx) {
        ProcedureCall procedure_call{tx, call.caller, context.now_millis, arguments};
        auto result = procedure->run(procedure_call);
        if (!result.ok()) {
          reply = result.error();
          return false;
        }
        if (result->kind == ProcedureResult::Kind::kVoid) {
          RestReply empty;
          empty.status = 204;
          reply = std::move(empty);
        } else if (result->kind == ProcedureResult::Kind::kJson) {
          RestReply value;
          if (call.method != "HEAD") value.body = std::move(result->json);
          reply = std::move(value);
        } else {
          // Rows: the request's select, filters, order and paging apply to them.
          auto node = ResolveQuery(catalogue, result->shape, query,
                                   [](const schema::Table&) { return false; });
          if (!node.ok()) {
            reply = node.error();
            return false;
          }
          SqlBuilder builder(tx.engine(), policies, context);
          SelectExecutor reader(tx, builder, accept.strip_nulls);
          // The procedure's own rows are passed to the executor, which applies the resolved
          // filters, order and paging to them.
          auto selected = reader.Run(node.value(), {}, prefer.count.has_value(), result->rows);
          if (!selected.ok()) {
            reply = selected.error();
            return false;
          }
          reply = ReadReply(call, accept, std::move(selected).value(), node->offset.value_or(0));
        }
        // Commits only when the reply succeeded and no rollback was preferred; a rolled-back call
        // still returns its reply.
        return reply.ok() && !prefer.rollback;
      });
  if (!transaction.ok()) return ApiErrorFromDb(transaction.error());
  return reply;
}

}  // namespace

RestEngine::RestEngine(db::Database& database, const schema::Catalogue& catalogue,
                       const ProcedureRegistry& procedures, const Clock& clock,
                       const AccessPolicies& policies)
    : database_(database),
      catalogue_(catalogue),
      procedures_(procedures),
      clock_(clock),
      policies_(policies) {}

RestEngine::~RestEngine() = default;

Result<RestReply, ApiError> RestEngine::Handle(const RestCall& call) const {
  // Only an empty profile or "public" is accepted.
  if (!call.profile.empty() && call.profile != "public") {
    return ApiError{"PGRST106", "Invalid schema: " + call.profile, std::nullopt,
                    "Only the following schemas are exposed: public"};
  }
  const bool read = call.method == "GET" || call.method == "HEAD";
  if (!read && call.method != "POST" && call.method != "PATCH" && call.method != "DELETE") {
    return ApiError{"PGRST117", "Unsupported HTTP method: " + call.method, std::nullopt,
                    std::nullopt};
  }
  const AcceptSpec accept = ParseAccept(call.accept);
  if (accept.kind == AcceptKind::kUnsupported) {
    return ApiError{"PGRST107", "None of these media types are available: " + accept.raw,
                    std::nullopt, std::nullopt};
  }
  const Preferences prefer = ParsePrefer(call.prefer);
  const AccessContext context{call.caller, clock_.NowMillis()};
  // substr clamps its length, so a path shorter than the prefix compares unequal rather than
  // failing.
  if (call.path.substr(0, kRpcPrefix.size()) == kRpcPrefix) {
    return Call(database_, catalogue_, procedures_, call, accept, prefer, context, policies_);
  }

  const auto reachable = [this](const schema::Table& table) {
    return policies_.Find(table.name) != nullptr;
  };
  // Errors come in this order: unknown table, then a malformed query string, then resolution.
  ASSIGN_OR_RETURN(auto table, ResolveTable(catalogue_, call.path, reachable));
  ASSIGN_OR_RETURN(auto query, ParseQueryString(call.query));
  ASSIGN_OR_RETURN(auto node, ResolveQuery(catalogue_, *table, query, reachable));
  // Read and rendered before the transaction: on SQLite writes take turns, so each holds the
  // lock briefly.
  const SqlBuilder builder(database_.engine(), policies_, context);
  WriteBody body;
  std::optional<RenderedSelect> targets;
  if (!read) {
    ASSIGN_OR_RETURN(auto read_body,
                     ReadWriteBody(WriteKindOf(call), *table, query, prefer, call.body));
    body = std::move(read_body);
    // The target selection for PATCH and DELETE is rendered from the resolved node here, outside
    // the transaction.
    targets = TargetsOf(builder, WriteKindOf(call), node);
  }

  // A read without embeds or a count is one statement, which needs no transaction around it.
  const db::TxMode mode = !read                                  ? db::TxMode::kWrite
                          : node.embeds.empty() && !prefer.count ? db::TxMode::kSingleRead
                                                                 : db::TxMode::kRead;
  Result<RestReply, ApiError> reply = ApiError{};
  auto transaction = database_.InTransaction(mode, [&](db::Transaction& tx) {
    if (read) {
      SelectExecutor reader(tx, builder, accept.strip_nulls);
      auto selected = reader.Run(node, {}, prefer.count.has_value());
      if (!selected.ok()) {
        reply = selected.error();
        return false;
      }
      reply = ReadReply(call, accept, std::move(selected).value(), node.offset.value_or(0));
      // A read commits even when rollback is preferred, since it changed nothing.
      return true;
    }
    reply =
        Write(call, accept, prefer, context, tx, builder, node, body, targets, policies_, clock_);
    return reply.ok() && !prefer.rollback;
  });
  // A write's last statements run with the COMMIT, so their errors arrive here.
  if (!transaction.ok()) {
    // Database errors are translated, then WriteHooks::Explain may reword them with the table's
    // context.
    return WriteHooks::Explain(*table, ApiErrorFromDb(transaction.error()));
  }
  return reply;
}

}  // namespace lumeric::rest
