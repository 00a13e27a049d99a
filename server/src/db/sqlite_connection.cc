#include "db/sqlite_connection.h"

#include <cctype>

#include "db/sqlite_errors.h"
#include "db/sqlite_functions.h"

namespace lumeric::db {
namespace {

constexpr const char* kCommonPragmas =
    "PRAGMA busy_timeout = 5000;"
    "PRAGMA foreign_keys = ON;"
    "PRAGMA case_sensitive_like = ON;";
constexpr const char* kWriterPragmas = "PRAGMA journal_mode = WAL;";
// FULL syncs the WAL at every commit, so an acknowledged write survives a power loss; NORMAL only
// at checkpoints, so the last commits before one may be lost (never the file's consistency).
constexpr const char* kFullSync = "PRAGMA synchronous = FULL;";
constexpr const char* kNormalSync = "PRAGMA synchronous = NORMAL;";
// A write attempted in a read transaction fails (25006) as it does in PostgreSQL's READ ONLY.
constexpr const char* kReaderPragmas = "PRAGMA query_only = ON;";

int Bind(sqlite3_stmt* statement, int index, const SqlParam& param) {
  if (const auto* text = std::get_if<std::string>(&param)) {
    // Static: the parameters outlive the statement's run, and the bindings are cleared after it.
    return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC,
                               SQLITE_UTF8);
  }
  if (const auto* integer = std::get_if<int64_t>(&param)) {
    return sqlite3_bind_int64(statement, index, *integer);
  }
  if (const auto* real = std::get_if<double>(&param)) {
    return sqlite3_bind_double(statement, index, *real);
  }
  return sqlite3_bind_null(statement, index);
}

bool OnlySpaceOrSemicolons(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ';' && !std::isspace(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

}  // namespace

Result<std::unique_ptr<SqliteConnection>, DbError> SqliteConnection::Open(const std::string& path,
                                                                          Role role,
                                                                          SqliteSync sync) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  if (db == nullptr) return DbError{.sqlstate = "53200", .message = "out of memory"};
  if (opened != SQLITE_OK) return SqliteError(db.get());
  sqlite3_extended_result_codes(db.get(), 1);
  // By default SQLite reads a double-quoted name it cannot resolve as a string literal, so a
  // misspelt quoted column would silently select its own name. Names are always quoted here.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  RegisterSqliteFunctions(db.get());
  const char* writer_sync = sync == SqliteSync::kFull ? kFullSync : kNormalSync;
  const bool writer = role == Role::kWriter;
  for (const char* pragmas : {kCommonPragmas, writer ? kWriterPragmas : kReaderPragmas,
                              writer ? writer_sync : ""}) {
    if (sqlite3_exec(db.get(), pragmas, nullptr, nullptr, nullptr) != SQLITE_OK) {
      return SqliteError(db.get());
    }
  }
  return std::make_unique<SqliteConnection>(std::move(db));
}

Result<sqlite3_stmt*, DbError> SqliteConnection::Prepare(std::string_view sql) {
  if (StatementHandle* cached = statements_.Find(sql)) return cached->get();
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int prepared = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  StatementHandle statement(raw);
  if (prepared != SQLITE_OK) return SqliteError(db_.get());
  // `tail` points into `sql`, which need not end in a NUL: check what follows in a copy.
  const std::string rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
  if (!OnlySpaceOrSemicolons(rest.c_str())) {
    return DbError{.sqlstate = "42601",
                   .message = "cannot insert multiple commands into a prepared statement"};
  }
  if (statement == nullptr) return static_cast<sqlite3_stmt*>(nullptr);
  sqlite3_stmt* handle = statement.get();
  statements_.Insert(std::string(sql), std::move(statement));
  return handle;
}

Result<SqlRows, DbError> SqliteConnection::Execute(std::string_view sql,
                                                   const std::vector<SqlParam>& params) {
  auto prepared = Prepare(sql);
  if (!prepared.ok()) return prepared.error();
  sqlite3_stmt* statement = prepared.value();
  if (statement == nullptr) return SqlRows{};
  // A cached statement must go back clean whatever happens below.
  struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
      sqlite3_reset(statement);
      sqlite3_clear_bindings(statement);
    }
  } reset{statement};

  const auto expected = static_cast<std::size_t>(sqlite3_bind_parameter_count(statement));
  if (params.size() != expected) {
    return DbError{.sqlstate = "08P01",
                   .message = "bind message supplies " + std::to_string(params.size()) +
                              " parameters, but prepared statement requires " +
                              std::to_string(expected)};
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (Bind(statement, static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
      return SqliteError(db_.get());
    }
  }

  SqlRows rows;
  const int column_count = sqlite3_column_count(statement);
  for (int i = 0; i < column_count; ++i)
    rows.columns.emplace_back(sqlite3_column_name(statement, i));
  const int64_t changes_before = sqlite3_total_changes64(db_.get());
  for (;;) {
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_DONE) break;
    if (stepped != SQLITE_ROW) return SqliteError(db_.get());
    auto& row = rows.rows.emplace_back();
    row.reserve(static_cast<std::size_t>(column_count));
    for (int i = 0; i < column_count; ++i) {
      if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
        row.emplace_back(std::nullopt);
      } else {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row.emplace_back(
            std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
      }
    }
  }
  // sqlite3_changes64() keeps the count of the last data change, so a statement that changed
  // nothing (a SELECT, DDL) must not report it.
  if (sqlite3_total_changes64(db_.get()) != changes_before) {
    rows.affected = sqlite3_changes64(db_.get());
  }
  return rows;
}

void SqliteConnection::OnCommit(std::function<bool(int wal_pages)> hook) {
  on_commit_ = std::move(hook);
  sqlite3_wal_hook(db_.get(), &WalHook, this);
}

int SqliteConnection::WalHook(void* self, sqlite3* db, const char* name, int wal_pages) {
  if (static_cast<SqliteConnection*>(self)->on_commit_(wal_pages)) {
    // What SQLite's own automatic checkpoint does; a busy reader only leaves some pages for later.
    (void)sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  return SQLITE_OK;
}

std::optional<DbError> SqliteConnection::Begin(std::string_view begin_sql) {
  if (begin_sql.empty()) return std::nullopt;
  auto begun = Execute(begin_sql, {});
  if (!begun.ok()) return begun.error();
  return std::nullopt;
}

}  // namespace lumeric::db
