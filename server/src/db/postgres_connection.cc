#include "db/postgres_connection.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "db/pg_scalar_text.h"

namespace lumeric::db {
namespace {

struct ClearResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultHandle = std::unique_ptr<PGresult, ClearResult>;

std::string FieldOf(const PGresult* result, int field) {
  const char* value = PQresultErrorField(result, field);
  return value == nullptr ? std::string() : std::string(value);
}

DbError ErrorOf(PGconn* connection, const PGresult* result) {
  std::string sqlstate = FieldOf(result, PG_DIAG_SQLSTATE);
  if (sqlstate.empty()) {
    // No answer from the server: the connection itself failed.
    std::string message = PQerrorMessage(connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    return DbError{.sqlstate = "08006", .message = message};
  }
  return DbError{.sqlstate = std::move(sqlstate),
                 .message = FieldOf(result, PG_DIAG_MESSAGE_PRIMARY),
                 .detail = FieldOf(result, PG_DIAG_MESSAGE_DETAIL),
                 .constraint = FieldOf(result, PG_DIAG_CONSTRAINT_NAME)};
}

std::optional<DbError> SetUpSession(PGconn* connection) {
  // Notices (e.g. "table does not exist, skipping") are not errors and must not reach stderr.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  ResultHandle result(PQexec(connection, "SET TimeZone TO 'UTC'"));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) return ErrorOf(connection, result.get());
  return std::nullopt;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

Result<SqlRows, DbError> RowsOf(PGconn* connection, const PGresult* result) {
  SqlRows rows;
  switch (PQresultStatus(result)) {
    case PGRES_EMPTY_QUERY:
      return rows;
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
      break;
    default:
      return ErrorOf(connection, result);
  }
  const int columns = PQnfields(result);
  const int count = PQntuples(result);
  for (int c = 0; c < columns; ++c) rows.columns.emplace_back(PQfname(result, c));
  rows.rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    auto& row = rows.rows.emplace_back();
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result, r, c)) {
        row.emplace_back(std::nullopt);
      } else {
        row.emplace_back(std::string(PQgetvalue(result, r, c),
                                     static_cast<std::size_t>(PQgetlength(result, r, c))));
      }
    }
  }
  // PQcmdTuples also counts the rows of a SELECT; only data changes count here, as on SQLite.
  const std::string_view command = PQcmdStatus(const_cast<PGresult*>(result));
  for (std::string_view change : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
    if (StartsWith(command, change)) {
      rows.affected = std::strtoll(PQcmdTuples(const_cast<PGresult*>(result)), nullptr, 10);
    }
  }
  return rows;
}

}  // namespace

Result<std::unique_ptr<PostgresConnection>, DbError> PostgresConnection::Open(
    const std::string& url) {
  Handle connection(PQconnectdb(url.c_str()));
  if (connection == nullptr) return DbError{.sqlstate = "53200", .message = "out of memory"};
  if (PQstatus(connection.get()) != CONNECTION_OK) return ErrorOf(connection.get(), nullptr);
  if (auto error = SetUpSession(connection.get())) return *std::move(error);
  return std::make_unique<PostgresConnection>(std::move(connection));
}

Result<SqlRows, DbError> PostgresConnection::Execute(std::string_view sql,
                                                     const std::vector<SqlParam>& params) {
  auto results = Send({{sql, &params}});
  if (!results.ok()) return results.error();
  return std::move(results.value().front());
}

Result<std::vector<SqlRows>, DbError> PostgresConnection::ExecuteBatch(
    const std::vector<SqlStatement>& statements) {
  std::vector<Call> calls;
  calls.reserve(statements.size());
  for (const SqlStatement& statement : statements)
    calls.push_back({statement.text, &statement.params});
  return Send(calls);
}

bool PostgresConnection::EndsUnsentTransaction(std::string_view sql) {
  if (pending_begin_.empty() || (sql != "COMMIT" && sql != "ROLLBACK")) return false;
  pending_begin_.clear();
  return true;
}

Result<std::vector<SqlRows>, DbError> PostgresConnection::Send(const std::vector<Call>& calls) {
  if (calls.size() == 1 && EndsUnsentTransaction(calls.front().sql)) {
    return std::vector<SqlRows>(1);
  }
  const std::string begin = pending_begin_;
  const bool first = std::exchange(first_send_, false);
  auto results = Pipeline(calls);
  if (!results.ok() && first && PQstatus(connection_.get()) == CONNECTION_BAD) {
    // The server dropped the connection while it sat in the pool; nothing ran on it yet.
    if (auto error = Reconnect()) return *std::move(error);
    pending_begin_ = begin;
    results = Pipeline(calls);
  }
  return results;
}

Result<std::vector<SqlRows>, DbError> PostgresConnection::Pipeline(const std::vector<Call>& calls) {
  CollectEnd();  // statements run outside a transaction come here without Begin
  PGconn* connection = connection_.get();
  const std::string begin = std::exchange(pending_begin_, std::string());
  if (PQenterPipelineMode(connection) != 1) return ErrorOf(connection, nullptr);

  // What went out, in order: the answers come back in the same order.
  enum class Kind { kBegin, kPrepare, kExecute };
  std::vector<Kind> order;
  // Texts this pipeline prepares, cached once the server has accepted them.
  struct NewStatement {
    std::string sql;
    std::string name;
  };
  std::vector<NewStatement> prepared;
  bool sent = true;
  if (!begin.empty()) {
    sent =
        PQsendQueryParams(connection, begin.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    order.push_back(Kind::kBegin);
  }
  for (const Call& call : calls) {
    if (!sent) break;
    const std::string sql(call.sql);
    const std::string* name = statements_.Find(sql);
    for (const NewStatement& statement : prepared) {
      if (statement.sql == sql) name = &statement.name;
    }
    if (name == nullptr) {
      prepared.push_back({sql, "lumeric_" + std::to_string(++statements_prepared_)});
      name = &prepared.back().name;
      sent = PQsendPrepare(connection, name->c_str(), sql.c_str(), 0, nullptr) == 1;
      order.push_back(Kind::kPrepare);
      if (!sent) break;
    }
    // Every value travels as text; the SQL's casts give it its type.
    const std::vector<SqlParam>& params = *call.params;
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (const auto* text = std::get_if<std::string>(&params[i])) {
        values[i] = text->c_str();
        continue;
      }
      if (const auto* integer = std::get_if<int64_t>(&params[i])) {
        texts[i] = std::to_string(*integer);
      }
      if (const auto* real = std::get_if<double>(&params[i])) texts[i] = pg::FormatFloat8(*real);
      if (!std::holds_alternative<std::nullptr_t>(params[i])) values[i] = texts[i].c_str();
    }
    sent = PQsendQueryPrepared(connection, name->c_str(), static_cast<int>(params.size()),
                               values.data(), nullptr, nullptr, 0) == 1;
    order.push_back(Kind::kExecute);
  }
  if (!sent || PQpipelineSync(connection) != 1) {
    DbError error = ErrorOf(connection, nullptr);
    // A half-sent pipeline cannot be finished; a new connection is the way out of it (for a
    // connection already gone, Send's retry or the next Begin makes one).
    if (PQstatus(connection) != CONNECTION_BAD) (void)Reconnect();
    return error;
  }

  // Each answer is ended by a null; after a failure the rest come back as aborted.
  std::optional<DbError> failure;
  std::vector<SqlRows> results;
  auto next_prepared = prepared.begin();
  for (const Kind kind : order) {
    ResultHandle result(PQgetResult(connection));
    if (result == nullptr) {
      if (!failure) failure = ErrorOf(connection, nullptr);
      break;
    }
    while (ResultHandle trailing{PQgetResult(connection)}) {
    }
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_PIPELINE_ABORTED || failure) continue;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
      failure = ErrorOf(connection, result.get());
      continue;
    }
    if (kind == Kind::kPrepare) {
      if (auto evicted = statements_.Insert(next_prepared->sql, next_prepared->name)) {
        evicted_.push_back(*std::move(evicted));
      }
      ++next_prepared;
    } else if (kind == Kind::kExecute) {
      auto rows = RowsOf(connection, result.get());
      if (!rows.ok()) {
        failure = rows.error();
        continue;
      }
      results.push_back(std::move(rows).value());
    }
  }
  ResultHandle sync(PQgetResult(connection));
  if (PQexitPipelineMode(connection) != 1 && !failure) failure = ErrorOf(connection, nullptr);
  if (failure) return *std::move(failure);
  return results;
}

void PostgresConnection::EndReadOnly(std::string_view sql) {
  if (EndsUnsentTransaction(sql)) return;
  PGconn* connection = connection_.get();
  const std::string text(sql);
  if (PQenterPipelineMode(connection) == 1 &&
      PQsendQueryParams(connection, text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
      PQpipelineSync(connection) == 1) {
    end_in_flight_ = true;
    return;
  }
  // Not sent: the connection is broken; the next transaction starts on a new one.
  (void)Reconnect();
}

void PostgresConnection::CollectEnd() {
  if (!std::exchange(end_in_flight_, false)) return;
  PGconn* connection = connection_.get();
  // The end's answer, the null that closes it, then the sync's answer. A connection that broke
  // meanwhile answers nulls only; Begin then reconnects.
  int nulls = 0;
  for (;;) {
    ResultHandle result(PQgetResult(connection));
    if (result == nullptr) {
      if (++nulls > 1 || PQstatus(connection) == CONNECTION_BAD) break;
      continue;
    }
    if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) break;
  }
  (void)PQexitPipelineMode(connection);
}

std::optional<DbError> PostgresConnection::Reconnect() {
  end_in_flight_ = false;
  PQreset(connection_.get());
  statements_.Clear();
  evicted_.clear();
  if (PQstatus(connection_.get()) != CONNECTION_OK) return ErrorOf(connection_.get(), nullptr);
  return SetUpSession(connection_.get());
}

std::optional<DbError> PostgresConnection::Begin(std::string_view begin_sql) {
  CollectEnd();
  if (PQstatus(connection_.get()) != CONNECTION_OK) {
    if (auto error = Reconnect()) return error;
  }
  if (!evicted_.empty()) {
    std::string deallocate;
    for (const std::string& name : evicted_) deallocate += "DEALLOCATE " + name + ";";
    evicted_.clear();
    // A failure here means the connection is gone, which the BEGIN finds out next.
    ResultHandle ignored(PQexec(connection_.get(), deallocate.c_str()));
  }
  pending_begin_ = std::string(begin_sql);
  first_send_ = true;
  return std::nullopt;
}

}  // namespace lumeric::db
