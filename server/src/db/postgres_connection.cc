#include "db/postgres_connection.h"

#include <cstdlib>
#include <string_view>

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

Result<std::string, DbError> PostgresConnection::Prepare(std::string_view sql) {
  const std::string key(sql);
  if (const std::string* name = statements_.Find(key)) return *name;
  std::string name = "lumeric_" + std::to_string(++statements_prepared_);
  ResultHandle prepared(PQprepare(connection_.get(), name.c_str(), key.c_str(), 0, nullptr));
  if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
    return ErrorOf(connection_.get(), prepared.get());
  }
  if (auto evicted = statements_.Insert(key, name)) evicted_.push_back(*std::move(evicted));
  return name;
}

Result<SqlRows, DbError> PostgresConnection::Execute(std::string_view sql,
                                                     const std::vector<SqlParam>& params) {
  auto name = Prepare(sql);
  if (!name.ok()) return name.error();
  // Every value travels as text; the SQL's casts give it its type.
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (const auto* text = std::get_if<std::string>(&params[i])) {
      values[i] = text->c_str();
      continue;
    }
    if (const auto* integer = std::get_if<int64_t>(&params[i])) texts[i] = std::to_string(*integer);
    if (const auto* real = std::get_if<double>(&params[i])) texts[i] = pg::FormatFloat8(*real);
    if (!std::holds_alternative<std::nullptr_t>(params[i])) values[i] = texts[i].c_str();
  }
  ResultHandle result(PQexecPrepared(connection_.get(), name.value().c_str(),
                                     static_cast<int>(params.size()), values.data(), nullptr,
                                     nullptr, 0));
  return RowsOf(connection_.get(), result.get());
}

std::optional<DbError> PostgresConnection::Reconnect() {
  PQreset(connection_.get());
  statements_.Clear();
  evicted_.clear();
  if (PQstatus(connection_.get()) != CONNECTION_OK) return ErrorOf(connection_.get(), nullptr);
  return SetUpSession(connection_.get());
}

std::optional<DbError> PostgresConnection::Begin(std::string_view begin_sql) {
  if (PQstatus(connection_.get()) != CONNECTION_OK) {
    if (auto error = Reconnect()) return error;
  }
  if (!evicted_.empty()) {
    std::string deallocate;
    for (const std::string& name : evicted_) deallocate += "DEALLOCATE " + name + ";";
    evicted_.clear();
    // A failure here means the connection is gone, which BEGIN finds out next.
    ResultHandle ignored(PQexec(connection_.get(), deallocate.c_str()));
  }
  auto begun = Execute(begin_sql, {});
  if (!begun.ok() && PQstatus(connection_.get()) == CONNECTION_BAD) {
    // The server dropped the connection while it sat in the pool. Nothing of the transaction
    // has run yet, so it is safe to start it again on a new one.
    if (auto error = Reconnect()) return error;
    begun = Execute(begin_sql, {});
  }
  if (!begun.ok()) return begun.error();
  return std::nullopt;
}

}  // namespace lumeric::db
