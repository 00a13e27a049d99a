/*
 * Builds the PostgreSQL-worded refusals, the per-request cache of look-ups that write checks
 * consult, the public TablePolicy entry points and the registry of policies by table. Each public
 * Render and Check method tests the service bypass first and only then calls the table's protected
 * virtual, so subclasses never see service callers. AccessLookups keeps every answer (roles by
 * cache key, scalars by statement, admin flag, e-mail) for as long as the object lives, so
 * repeated checks in one bulk write query each fact once. Default fills the registry a single time
 * from each area's Add function.
 */
#include "rest/access_policy.h"

#include "rest/access_rules.h"
#include "rest/db_errors.h"

namespace lumeric::rest {

// Refusal for a write whose row fails a table's check, for example a desktop event with a
// disallowed event_type.
ApiError RowRefused(std::string_view table) {
  return {"42501",
          "new row violates row-level security policy for table \"" + std::string(table) + "\"",
          std::nullopt, std::nullopt};
}

ApiError TableRefused(std::string_view table) {
  return {"42501", "permission denied for table " + std::string(table), std::nullopt, std::nullopt};
}

ApiError ColumnRefused(std::string_view column) {
  return {"42501", "permission denied for column " + std::string(column), std::nullopt,
          std::nullopt};
}

Result<std::optional<std::string>, ApiError> AccessLookups::Scalar(SqlStatement statement) {
  // The cache key is the statement text, then a 0x1f byte before each parameter; only string
  // parameters add their text after that byte.
  std::string key = statement.text;
  for (const auto& param : statement.params) {
    key += '\x1f';
    if (const auto* text = std::get_if<std::string>(&param)) key += *text;
  }
  // A cached answer is returned as stored, including a cached "no row", so a missing row is not
  // queried again either.
  if (const auto found = scalars_.find(key); found != scalars_.end()) return found->second;
  ASSIGN_OR_RETURN(auto rows, Run(transaction_, statement));
  std::optional<std::string> value;
  // No rows or an empty first row gives nullopt; otherwise the first cell, which may itself be
  // null.
  if (!rows.rows.empty() && !rows.rows.front().empty()) value = rows.rows.front().front();
  scalars_.emplace(std::move(key), value);
  return value;
}

// The book id serves as both the cache key and the uuid parameter.
Result<BookRole, ApiError> AccessLookups::RoleOnBook(const std::string& book_id) {
  return RoleOnBookAt(book_id,
                      [&](SqlWriter& sql) { sql.TypedParam(schema::ColumnType::kUuid, book_id); });
}

Result<BookRole, ApiError> AccessLookups::RoleOnBookAt(
    const std::string& cache_key, const std::function<void(SqlWriter&)>& book_id) {
  // Roles recorded by KnowRole are served from here as well, with no query.
  if (const auto found = roles_.find(cache_key); found != roles_.end()) return found->second;
  BookRole role = BookRole::kNone;
  // An anonymous caller is kNone without a query, and that kNone is cached like any other answer.
  if (context_.signed_in()) {
    SqlWriter sql(transaction_.engine());
    // One row: the book's owner, and a correlated subquery that yields the caller's collaborator
    // role or null when no collaborator row exists.
    sql << "SELECT b.\"user_id\", (SELECT c.\"role\" FROM \"book_collaborators\" AS c WHERE "
           "c.\"book_id\" = b.\"id\" AND c.\"user_id\" = ";
    sql.TypedParam(schema::ColumnType::kUuid, me());
    sql << ") FROM \"books\" AS b WHERE b.\"id\" = ";
    book_id(sql);
    ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql).Finish()));
    // A book that does not exist leaves kNone.
    if (!rows.rows.empty()) role = RoleFrom(rows.rows.front()[0], rows.rows.front()[1]);
  }
  roles_.emplace(cache_key, role);
  return role;
}

void AccessLookups::KnowRole(std::string cache_key, const std::optional<std::string>& owner,
                             const std::optional<std::string>& collaborator_role) {
  // map::emplace keeps an entry already present, so the first role recorded or looked up for a key
  // wins.
  roles_.emplace(std::move(cache_key),
                 context_.signed_in() ? RoleFrom(owner, collaborator_role) : BookRole::kNone);
}

BookRole AccessLookups::RoleFrom(const std::optional<std::string>& owner,
                                 const std::optional<std::string>& collaborator_role) const {
  return BookRoleOf(me(), owner, collaborator_role);
}

BookRole BookRoleOf(std::string_view me, const std::optional<std::string>& owner,
                    const std::optional<std::string>& collaborator_role) {
  // A collaborator row with role "owner" grants nothing (OD-31).
  if (owner && !me.empty() && *owner == me) return BookRole::kOwner;
  // Reached only when the caller is not the owner; with no collaborator row, or any role other
  // than the three listed, the result is kNone. Example: owner "u1", me "u2", role "owner" gives
  // kNone.
  if (!collaborator_role) return BookRole::kNone;
  if (*collaborator_role == "co_author") return BookRole::kCoAuthor;
  if (*collaborator_role == "editor") return BookRole::kEditor;
  if (*collaborator_role == "viewer") return BookRole::kViewer;
  return BookRole::kNone;
}

Result<bool, ApiError> AccessLookups::IsAdmin() {
  // admin_ stays unset until the first call; afterwards the cached answer is returned for the rest
  // of the request.
  if (!admin_) {
    if (!context_.signed_in()) {
      admin_ = false;
    } else {
      SqlWriter sql(transaction_.engine());
      sql << "SELECT 1 FROM \"user_roles\" WHERE \"user_id\" = ";
      sql.TypedParam(schema::ColumnType::kUuid, me());
      sql << " AND \"role\" = 'admin'";
      ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql).Finish()));
      admin_ = !rows.rows.empty();
    }
  }
  return *admin_;
}

Result<std::string, ApiError> AccessLookups::MyEmail() {
  if (!email_) {
    // Set before the query, so an anonymous caller, a missing profile or a null e-mail all leave
    // the empty string.
    email_ = "";
    if (context_.signed_in()) {
      // The profile keeps the confirmed account e-mail; the token's claim may lag behind it.
      SqlWriter sql(transaction_.engine());
      sql << "SELECT lower(\"email\") FROM \"profiles\" WHERE \"id\" = ";
      sql.TypedParam(schema::ColumnType::kUuid, me());
      ASSIGN_OR_RETURN(auto rows, Run(transaction_, std::move(sql).Finish()));
      if (!rows.rows.empty() && rows.rows.front()[0]) email_ = *rows.rows.front()[0];
    }
  }
  return *email_;
}

void TablePolicy::RenderVisible(SqlWriter& sql, const AccessContext& context,
                                std::string_view alias) const {
  // The bypass renders a bare TRUE; every other predicate is wrapped in parentheses so it combines
  // safely with the caller's own AND or OR.
  if (context.bypass()) {
    sql << "TRUE";
    return;
  }
  sql << "(";
  Visible(sql, context, alias);
  sql << ")";
}

void TablePolicy::RenderColumn(SqlWriter& sql, const AccessContext& context, std::string_view alias,
                               const schema::Column& column) const {
  // The service sees every column unmasked.
  if (context.bypass()) {
    sql.Column(alias, column.name);
    return;
  }
  Column(sql, context, alias, column);
}

void TablePolicy::Column(SqlWriter& sql, const AccessContext&, std::string_view alias,
                         const schema::Column& column) const {
  sql.Column(alias, column.name);
}

ApiStatus TablePolicy::CheckInsert(AccessLookups& lookups, const Row& row) const {
  if (lookups.context().bypass()) return Done{};
  return Insert(lookups, row);
}

ApiStatus TablePolicy::CheckUpdate(AccessLookups& lookups, const Row& before, const Row& after,
                                   const std::vector<std::string>& changed) const {
  if (lookups.context().bypass()) return Done{};
  // A changed id is refused here for every table, before the table's own Update runs.
  for (const auto& column : changed) {
    if (column == "id") return ColumnRefused(column);
  }
  return Update(lookups, before, after, changed);
}

ApiStatus TablePolicy::CheckDelete(AccessLookups& lookups, const Row& before) const {
  if (lookups.context().bypass()) return Done{};
  return Delete(lookups, before);
}

// Returns how many cells were appended; zero means nothing was written to `sql`.
std::size_t TablePolicy::RenderStanding(SqlWriter& sql, const AccessContext& context,
                                        std::string_view alias) const {
  // The service's checks look nothing up; an anonymous caller has no standing to read.
  if (context.bypass() || !context.signed_in()) return 0;
  return Standing(sql, context, alias);
}

void TablePolicy::KnowStanding(AccessLookups& lookups, const Row& row,
                               const std::vector<std::optional<std::string>>& cells) const {
  // With no cells there is nothing to record, so KnowStandingOf runs only when RenderStanding
  // produced some.
  if (!cells.empty()) KnowStandingOf(lookups, row, cells);
}

std::size_t TablePolicy::Standing(SqlWriter&, const AccessContext&, std::string_view) const {
  return 0;
}

void TablePolicy::KnowStandingOf(AccessLookups&, const Row&,
                                 const std::vector<std::optional<std::string>>&) const {}

bool TablePolicy::SeenWithParent(const TablePolicy&, std::string_view, const AccessContext&) const {
  return false;
}

const AccessPolicies& AccessPolicies::Default() {
  // Built once in a function-local static; the order of the Add calls matters only when two of
  // them name the same table, where the later one replaces the earlier.
  static const AccessPolicies policies = [] {
    AccessPolicies built;
    access::AddAccountPolicies(built);
    access::AddManuscriptPolicies(built);
    access::AddProgressPolicies(built);
    access::AddCollaborationPolicies(built);
    access::AddTelemetryPolicies(built);
    access::AddPlannerPolicies(built);
    access::AddSeriesPolicies(built);
    access::AddAssistantPolicies(built);
    return built;
  }();
  return policies;
}

const TablePolicy* AccessPolicies::Find(std::string_view table) const {
  const auto found = policies_.find(table);
  // Null for any table without a policy.
  return found == policies_.end() ? nullptr : found->second.get();
}

void AccessPolicies::Add(std::string table, std::unique_ptr<TablePolicy> policy) {
  // insert_or_assign replaces an earlier policy for the same table.
  policies_.insert_or_assign(std::move(table), std::move(policy));
}

}  // namespace lumeric::rest
