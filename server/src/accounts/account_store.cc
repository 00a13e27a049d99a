/*
 * Maps account values to and from SQL on the accounts tables, all inside the one transaction an
 * AccountStore holds. Statements are built with store::SqlWriter, typed by the catalogue's column
 * types, and sent through Run, which turns a database error into a Status: kAlreadyExists for a
 * unique-key violation and kInternal for anything else. User rows travel as store::Row in
 * kUserColumns order and are read back as canonical text by AccountFromCells; empty strings are
 * stored as NULL and NULL reads back as empty. Profile rows go through the REST write hooks under
 * a service caller, and TimeText formats the Unix-second times.
 */
#include "accounts/account_store.h"

#include <utility>
#include <vector>

#include "auth/caller.h"
#include "rest/access_policy.h"
#include "rest/write_hooks.h"
#include "schema/catalogue.h"
#include "schema/ddl.h"
#include "store/ids.h"
#include "store/json_canonical.h"
#include "store/row.h"
#include "store/row_sql.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"
#include "store/value_codec.h"

namespace lumeric::accounts {

namespace {

using schema::ColumnType;

// This is the standard SQLSTATE code for a unique-key violation, and FromDb maps it to
// kAlreadyExists, which callers read as an address already taken.
constexpr std::string_view kUniqueViolation = "23505";

// In the order AccountFromCells reads them.
const std::vector<std::string_view> kUserColumns = {"id",
                                                    "email",
                                                    "encrypted_password",
                                                    "email_confirmed_at",
                                                    "confirmation_sent_at",
                                                    "recovery_sent_at",
                                                    "new_email",
                                                    "email_change_sent_at",
                                                    "last_sign_in_at",
                                                    "raw_user_meta_data",
                                                    "raw_app_meta_data",
                                                    "created_at",
                                                    "updated_at"};

// Dereferences the catalogue look-up without a check, so every name passed here must be a table in
// the current catalogue.
const schema::Table& TableNamed(std::string_view name) {
  return *schema::Catalogue::Current().FindTable(name);
}

// Every other database failure, including other constraint kinds, becomes kInternal, and the
// database's message is kept in both cases.
Status FromDb(const db::DbError& error) {
  return {error.sqlstate == kUniqueViolation ? StatusCode::kAlreadyExists : StatusCode::kInternal,
          error.message};
}

Result<db::SqlRows> Run(db::Transaction& transaction, const store::SqlStatement& statement) {
  auto rows = transaction.Execute(statement.text, statement.params);
  if (!rows.ok()) return FromDb(rows.error());
  return std::move(rows).value();
}

// Finishes the writer into its text and parameters and then runs it; the writer is consumed.
Result<db::SqlRows> Run(db::Transaction& transaction, store::SqlWriter&& sql) {
  return Run(transaction, std::move(sql).Finish());
}

// Selects `columns` of `table` as canonical text.
void SelectColumns(store::SqlWriter& sql, const schema::Table& table,
                   const std::vector<std::string_view>& columns) {
  // Each column goes through SelectExpression under its own quoted name, so every value comes back
  // as text whatever its column type. The separator starts empty and becomes ", " after the first
  // column, so n columns get n-1 commas.
  sql << "SELECT ";
  const char* separator = "";
  for (std::string_view column : columns) {
    sql << separator
        << schema::SelectExpression(sql.engine(), *table.FindColumn(column),
                                    schema::QuoteIdentifier(column));
    separator = ", ";
  }
}

// An absent cell, text that does not parse, or JSON that is not an object (such as "[1]") all
// yield an empty object, so a damaged metadata cell reads as no metadata instead of failing.
boost::json::object ObjectOf(const std::optional<std::string>& text) {
  if (!text) return {};
  std::optional<boost::json::value> value = store::ParseJson(*text);
  if (!value || !value->is_object()) return {};
  return std::move(value->as_object());
}

// Metadata is stored in canonical form, so equal objects are written as equal text.
std::string JsonText(const boost::json::object& object) {
  std::string text;
  store::AppendCanonicalJson(object, text);
  return text;
}

// The indices follow kUserColumns: cell 6 is new_email, cell 9 is raw_user_meta_data and cell 10
// is raw_app_meta_data, so the two lists must change together. A NULL text column reads as "",
// while the time columns keep NULL as nullopt.
Account AccountFromCells(const std::vector<std::optional<std::string>>& cells) {
  auto text = [&](size_t i) { return cells[i].value_or(""); };
  return Account{.id = text(0),
                 .email = text(1),
                 .password_hash = text(2),
                 .email_confirmed_at = cells[3],
                 .confirmation_sent_at = cells[4],
                 .recovery_sent_at = cells[5],
                 .email_change_sent_at = cells[7],
                 .last_sign_in_at = cells[8],
                 .new_email = text(6),
                 .user_metadata = ObjectOf(cells[9]),
                 .app_metadata = ObjectOf(cells[10]),
                 .created_at = text(11),
                 .updated_at = text(12)};
}

store::Row UserRow(const Account& account) {
  // An empty password hash or pending address is written as NULL, and AccountFromCells reads NULL
  // back as "", so both round-trip to the same Account.
  auto optional_text = [](const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
  };
  store::Row row;
  row.Set("id", account.id);
  row.Set("email", account.email);
  row.Set("encrypted_password", optional_text(account.password_hash));
  row.Set("email_confirmed_at", account.email_confirmed_at);
  row.Set("confirmation_sent_at", account.confirmation_sent_at);
  row.Set("recovery_sent_at", account.recovery_sent_at);
  row.Set("new_email", optional_text(account.new_email));
  row.Set("email_change_sent_at", account.email_change_sent_at);
  row.Set("last_sign_in_at", account.last_sign_in_at);
  // Both metadata objects are always written as canonical text, never as NULL.
  row.Set("raw_user_meta_data", JsonText(account.user_metadata));
  row.Set("raw_app_meta_data", JsonText(account.app_metadata));
  row.Set("created_at", account.created_at);
  row.Set("updated_at", account.updated_at);
  return row;
}

// The service's own caller: the REST hooks apply no access rule for it.
const Caller& ServiceCaller() {
  // Built once, on the first call, and shared by every later call; only its role is set.
  static const Caller caller = [] {
    Caller service;
    service.role = Caller::Role::kService;
    return service;
  }();
  return caller;
}

// Returns the column names in the order the row holds its cells, which is the order the INSERT or
// UPDATE lists them.
std::vector<std::string> ColumnsOf(const store::Row& row) {
  std::vector<std::string> columns;
  for (const auto& [column, value] : row.cells()) columns.push_back(column);
  return columns;
}

// Drops the rows of a successful statement and keeps only an error.
Status StatusOf(const Result<db::SqlRows>& result) {
  return result.ok() ? Status::Ok() : result.error();
}

Status InsertRow(db::Transaction& transaction, std::string_view table_name, const store::Row& row) {
  store::SqlWriter sql(transaction.engine());
  // Inserts exactly the columns the row sets, so any column the row leaves out takes the table's
  // default.
  store::WriteInsert(sql, TableNamed(table_name), ColumnsOf(row), row);
  return StatusOf(Run(transaction, std::move(sql)));
}

}  // namespace

// These strings are both the stored token_type values and what LinkTypeFromName matches against,
// so they must stay unique.
std::string_view LinkTypeName(LinkType type) {
  switch (type) {
    case LinkType::kSignup:
      return "signup";
    case LinkType::kRecovery:
      return "recovery";
    case LinkType::kEmailChange:
      return "email_change";
  }
  // Reached only for a value outside the enumerators, which is then named as a sign-up link.
  return "signup";
}

std::optional<LinkType> LinkTypeFromName(std::string_view name) {
  // Tries each type's name in turn, so any other string, including one that differs only in case,
  // gives nullopt.
  for (LinkType type : {LinkType::kSignup, LinkType::kRecovery, LinkType::kEmailChange}) {
    if (LinkTypeName(type) == name) return type;
  }
  return std::nullopt;
}

// Turns seconds into milliseconds for the formatter, so 90 gives the text for 90000 ms after the
// epoch.
std::string TimeText(int64_t seconds) { return store::FormatTimestampMillis(seconds * 1000); }

int64_t SecondsOf(std::string_view time_text) {
  // Unparsable text reads as 0 seconds, and integer division drops the leftover milliseconds, so
  // 1999 ms gives 1 s.
  return store::ParseTimestampMillis(time_text).value_or(0) / 1000;
}

// Selects every user column where one column equals the value. The value is bound as a parameter
// typed by that column (a uuid for id), and `column` must exist in `users`. Only the first
// matching row is returned, and no match gives nullopt.
Result<std::optional<Account>> AccountStore::FindUserWhere(std::string_view column,
                                                           std::string_view value, bool lock) {
  const schema::Table& users = TableNamed("users");
  store::SqlWriter sql(transaction_.engine());
  SelectColumns(sql, users, kUserColumns);
  sql << " FROM \"users\" WHERE ";
  sql.Name(column) << " = ";
  sql.TypedParam(users.FindColumn(column)->type, std::string(value));
  // The row lock is requested only on PostgreSQL; on any other engine the same query runs without
  // it.
  if (lock && sql.postgres()) sql << " FOR UPDATE";
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  if (rows.rows.empty()) return std::optional<Account>();
  return std::optional<Account>(AccountFromCells(rows.rows.front()));
}

Result<std::optional<Account>> AccountStore::FindUserById(std::string_view id) {
  return FindUserWhere("id", id, false);
}

Result<std::optional<Account>> AccountStore::LockUserById(std::string_view id) {
  return FindUserWhere("id", id, true);
}

Result<std::optional<Account>> AccountStore::FindUserByEmail(std::string_view email) {
  return FindUserWhere("email", email, false);
}

Result<std::optional<Account>> AccountStore::FindUserByNewEmail(std::string_view email) {
  return FindUserWhere("new_email", email, false);
}

Status AccountStore::InsertUser(const Account& account) {
  return InsertRow(transaction_, "users", UserRow(account));
}

Status AccountStore::UpdateUser(const Account& account) {
  store::Row row = UserRow(account);
  // Leaving out id and created_at keeps them as they were first inserted; the row to update is
  // matched by account.id instead.
  row.Erase("id");
  row.Erase("created_at");
  store::SqlWriter sql(transaction_.engine());
  store::WriteUpdate(sql, TableNamed("users"), ColumnsOf(row), row, account.id);
  return StatusOf(Run(transaction_, std::move(sql)));
}

Status AccountStore::CreateProfileRows(const std::string& user_id, const std::string& email) {
  // Writes as the service caller, so the hooks apply no access rule, and everything is stamped by
  // the store's clock.
  const rest::AccessContext context{ServiceCaller(), clock_.NowMillis()};
  rest::WriteHooks hooks(transaction_, context, clock_);
  store::Row profile;
  profile.Set("id", user_id);
  profile.Set("email", email);
  store::Row onboarding;
  onboarding.Set("user_id", user_id);
  // The pair holds a reference to each row, so whatever BeforeInsert adds to profile or onboarding
  // is what gets inserted and then passed to AfterInsert. The profile row is made first.
  for (auto& [table_name, row] : {std::pair<std::string_view, store::Row&>{"profiles", profile},
                                  {"user_onboarding", onboarding}}) {
    const schema::Table& table = TableNamed(table_name);
    auto completed = hooks.BeforeInsert(table, row);
    // A hook failure becomes kInternal, while an insert failure keeps its own code, so a
    // unique-key clash here still reads as kAlreadyExists.
    if (!completed.ok()) return {StatusCode::kInternal, completed.error().message};
    if (Status inserted = InsertRow(transaction_, table_name, row); !inserted.ok()) {
      return inserted;
    }
    hooks.AfterInsert(table, row);
  }
  // Finish runs once, with RunAt::kNow, only after both rows are inserted.
  auto finished = hooks.Finish(rest::WriteHooks::RunAt::kNow);
  if (!finished.ok()) return {StatusCode::kInternal, finished.error().message};
  return Status::Ok();
}

Status AccountStore::SetProfileEmail(const std::string& user_id, const std::string& email) {
  store::SqlWriter sql(transaction_.engine());
  // Sets the address and stamps updated_at with the clock's milliseconds. When no profile has this
  // id, nothing changes and the call still succeeds.
  sql << "UPDATE \"profiles\" SET \"email\" = ";
  sql.Param(email) << ", \"updated_at\" = ";
  sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(clock_.NowMillis()));
  sql << " WHERE \"id\" = ";
  sql.TypedParam(ColumnType::kUuid, user_id);
  return StatusOf(Run(transaction_, std::move(sql)));
}

Status AccountStore::ReactivateProfile(const std::string& user_id) {
  store::SqlWriter sql(transaction_.engine());
  sql << "UPDATE \"profiles\" SET \"is_deactivated\" = ";
  sql.TypedParam(ColumnType::kBoolean, std::string("false")) << ", \"updated_at\" = ";
  sql.TypedParam(ColumnType::kTimestamptz, store::FormatTimestampMillis(clock_.NowMillis()));
  sql << " WHERE \"id\" = ";
  // The is_deactivated condition leaves an active profile, and its updated_at, untouched; changing
  // zero rows is still success.
  sql.TypedParam(ColumnType::kUuid, user_id) << " AND \"is_deactivated\"";
  return StatusOf(Run(transaction_, std::move(sql)));
}

Status AccountStore::InsertSession(const std::string& session_id, const std::string& user_id,
                                   std::string_view sign_in_method, int64_t now) {
  store::Row row;
  row.Set("id", session_id);
  row.Set("user_id", user_id);
  row.Set("sign_in_method", std::string(sign_in_method));
  // A new session's created_at and updated_at are the same second, and InsertRefreshToken later
  // moves updated_at forward.
  row.Set("created_at", TimeText(now));
  row.Set("updated_at", TimeText(now));
  return InsertRow(transaction_, "auth_sessions", row);
}

Result<std::optional<StoredSession>> AccountStore::FindSession(const std::string& session_id) {
  // The id is canonicalised as a uuid first, so a malformed id from a token is reported as no
  // session instead of reaching the query.
  const auto id = store::CanonicalFromText(ColumnType::kUuid, session_id);
  if (!id.ok()) return std::optional<StoredSession>();  // not a uuid: no such session
  store::SqlWriter sql(transaction_.engine());
  SelectColumns(sql, TableNamed("auth_sessions"), {"user_id", "sign_in_method", "created_at"});
  sql << " FROM \"auth_sessions\" WHERE \"id\" = ";
  sql.TypedParam(ColumnType::kUuid, *id);
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  if (rows.rows.empty()) return std::optional<StoredSession>();
  const auto& cells = rows.rows.front();
  return std::optional<StoredSession>(
      StoredSession{.user_id = cells[0].value_or(""),
                    .sign_in_method = cells[1].value_or(""),
                    .created_at = SecondsOf(cells[2].value_or(""))});
}

Status AccountStore::DeleteSessions(const std::string& user_id, const std::string& session_id,
                                    SignOutScope scope) {
  store::SqlWriter sql(transaction_.engine());
  sql << "DELETE FROM \"auth_sessions\" WHERE \"user_id\" = ";
  sql.TypedParam(ColumnType::kUuid, user_id);
  // kGlobal matches on the user alone, kLocal adds id = session_id and kOthers adds id <>
  // session_id. With sessions A, B and C and session_id B, they delete all three, only B, or A and
  // C.
  if (scope != SignOutScope::kGlobal) {
    sql << (scope == SignOutScope::kLocal ? " AND \"id\" = " : " AND \"id\" <> ");
    sql.TypedParam(ColumnType::kUuid, session_id);
  }
  return StatusOf(Run(transaction_, std::move(sql)));
}

Status AccountStore::InsertRefreshToken(const std::string& session_id,
                                        const std::string& token_hash, int64_t now) {
  store::Row row;
  row.Set("id", store::NewUuid());
  row.Set("session_id", session_id);
  row.Set("token_hash", token_hash);
  // Every new token starts live, with revoked_at NULL.
  row.Set("revoked_at", std::nullopt);
  row.Set("created_at", TimeText(now));
  if (Status inserted = InsertRow(transaction_, "auth_refresh_tokens", row); !inserted.ok()) {
    return inserted;
  }
  store::SqlWriter sql(transaction_.engine());
  // Each new token also moves its session's updated_at, in the same transaction as the insert.
  sql << "UPDATE \"auth_sessions\" SET \"updated_at\" = ";
  sql.TypedParam(ColumnType::kTimestamptz, TimeText(now)) << " WHERE \"id\" = ";
  sql.TypedParam(ColumnType::kUuid, session_id);
  return StatusOf(Run(transaction_, std::move(sql)));
}

Result<std::optional<StoredRefreshToken>> AccountStore::FindRefreshToken(
    const std::string& token_hash) {
  const schema::Table& tokens = TableNamed("auth_refresh_tokens");
  store::SqlWriter sql(transaction_.engine());
  // Joins to the session to get its user_id, so a token whose session has been deleted is not
  // found at all.
  sql << "SELECT " << schema::SelectExpression(sql.engine(), *tokens.FindColumn("id"), "t.\"id\"")
      << ", "
      << schema::SelectExpression(sql.engine(), *tokens.FindColumn("session_id"),
                                  "t.\"session_id\"")
      << ", "
      << schema::SelectExpression(sql.engine(), *TableNamed("auth_sessions").FindColumn("user_id"),
                                  "s.\"user_id\"")
      << ", "
      << schema::SelectExpression(sql.engine(), *tokens.FindColumn("revoked_at"),
                                  "t.\"revoked_at\"")
      << " FROM \"auth_refresh_tokens\" t JOIN \"auth_sessions\" s ON s.\"id\" = t.\"session_id\" "
         "WHERE t.\"token_hash\" = ";
  // The token hash is bound without a column type, as plain text.
  sql.Param(token_hash);
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  if (rows.rows.empty()) return std::optional<StoredRefreshToken>();
  const auto& cells = rows.rows.front();
  return std::optional<StoredRefreshToken>(StoredRefreshToken{
      .id = cells[0].value_or(""),
      .session_id = cells[1].value_or(""),
      .user_id = cells[2].value_or(""),
      .revoked_at = cells[3] ? std::optional<int64_t>(SecondsOf(*cells[3])) : std::nullopt});
}

Result<bool> AccountStore::RevokeRefreshToken(const std::string& id, int64_t now) {
  store::SqlWriter sql(transaction_.engine());
  sql << "UPDATE \"auth_refresh_tokens\" SET \"revoked_at\" = ";
  sql.TypedParam(ColumnType::kTimestamptz, TimeText(now)) << " WHERE \"id\" = ";
  // The IS NULL condition lets the revoke happen only once. Of two parallel calls on one live
  // token, only one sees affected == 1, and the other gets false.
  sql.TypedParam(ColumnType::kUuid, id) << " AND \"revoked_at\" IS NULL";
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  return rows.affected == 1;
}

Status AccountStore::DeleteRevokedRefreshTokens(const std::string& session_id, int64_t before) {
  store::SqlWriter sql(transaction_.engine());
  sql << "DELETE FROM \"auth_refresh_tokens\" WHERE \"session_id\" = ";
  // A live token has a NULL revoked_at, which never compares as less than a time, so only revoked
  // tokens are deleted. With before = 1000, a token revoked at 999 goes and one revoked at 1000
  // stays.
  sql.TypedParam(ColumnType::kUuid, session_id) << " AND \"revoked_at\" < ";
  sql.TypedParam(ColumnType::kTimestamptz, TimeText(before));
  return StatusOf(Run(transaction_, std::move(sql)));
}

Status AccountStore::PutLinkToken(const std::string& user_id, LinkType type,
                                  const std::string& token_hash, const std::string& sent_to,
                                  int64_t now) {
  store::SqlWriter sql(transaction_.engine());
  // Deleting first leaves at most one token per user and type, so a new link makes the previous
  // link of that type unusable.
  sql << "DELETE FROM \"auth_one_time_tokens\" WHERE \"user_id\" = ";
  sql.TypedParam(ColumnType::kUuid, user_id) << " AND \"token_type\" = ";
  sql.Param(std::string(LinkTypeName(type)));
  RETURN_IF_ERROR(Run(transaction_, std::move(sql)));
  store::Row row;
  row.Set("id", store::NewUuid());
  row.Set("user_id", user_id);
  row.Set("token_type", std::string(LinkTypeName(type)));
  row.Set("token_hash", token_hash);
  row.Set("sent_to", sent_to);
  row.Set("created_at", TimeText(now));
  return InsertRow(transaction_, "auth_one_time_tokens", row);
}

Result<std::optional<StoredLinkToken>> AccountStore::FindLinkToken(const std::string& token_hash) {
  store::SqlWriter sql(transaction_.engine());
  SelectColumns(sql, TableNamed("auth_one_time_tokens"),
                {"id", "user_id", "token_type", "sent_to", "created_at"});
  sql << " FROM \"auth_one_time_tokens\" WHERE \"token_hash\" = ";
  sql.Param(token_hash);
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql)));
  if (rows.rows.empty()) return std::optional<StoredLinkToken>();
  const auto& cells = rows.rows.front();
  // A row whose token_type names no LinkType is treated as not found.
  const std::optional<LinkType> type = LinkTypeFromName(cells[2].value_or(""));
  if (!type) return std::optional<StoredLinkToken>();
  return std::optional<StoredLinkToken>(
      StoredLinkToken{.id = cells[0].value_or(""),
                      .user_id = cells[1].value_or(""),
                      .type = *type,
                      .sent_to = cells[3].value_or(""),
                      .created_at = SecondsOf(cells[4].value_or(""))});
}

Status AccountStore::DeleteLinkToken(const std::string& id) {
  store::SqlWriter sql(transaction_.engine());
  sql << "DELETE FROM \"auth_one_time_tokens\" WHERE \"id\" = ";
  sql.TypedParam(ColumnType::kUuid, id);
  return StatusOf(Run(transaction_, std::move(sql)));
}

}  // namespace lumeric::accounts
