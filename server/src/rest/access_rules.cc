/*
 * Builds the SQL predicates and per-row checks that decide who may read and write each table. Read
 * rules are written as SQL into a SqlWriter so that the query filters rows itself, with the
 * caller's id bound as the parameter "me". Write rules run in C++ against before and after rows,
 * and use AccessLookups for any role they need. Book-scoped tables reach their book in one of
 * three ways: the row is the book, it has a book_id column, or it goes through a chain of hop
 * tables joined as ph1..phN. Standing and KnowStandingOf let a read fetch the caller's standing
 * alongside each row, recorded under the same key that RoleVia later asks for.
 */
#include "rest/access_rules.h"

#include <algorithm>

#include "store/timestamps.h"

namespace lumeric::rest::access {

using schema::ColumnType;

// Writes the caller's user id as the uuid parameter named "me".
void Me(SqlWriter& sql, const AccessContext& context) {
  sql.SharedParam("me", ColumnType::kUuid, context.caller.user_id);
}

// Writes the request's clock, context.now_millis, as the timestamptz parameter "now", so rules
// compare against the request's time and not the database clock.
void Now(SqlWriter& sql, const AccessContext& context) {
  sql.SharedParam("now", ColumnType::kTimestamptz,
                  store::FormatTimestampMillis(context.now_millis));
}

// Scalar subquery giving the caller's profile email in lower case, for case-insensitive
// comparison; it is NULL when no profile row matches.
void MyEmail(SqlWriter& sql, const AccessContext& context) {
  sql << "(SELECT lower(pe.\"email\") FROM \"profiles\" AS pe WHERE pe.\"id\" = ";
  Me(sql, context);
  sql << ")";
}

// Signed-out callers get a literal FALSE instead of a comparison against an absent id; otherwise
// the rule holds when user_roles has an 'admin' row for the caller.
void Admin(SqlWriter& sql, const AccessContext& context) {
  if (!context.signed_in()) {
    sql << "FALSE";
    return;
  }
  sql << "EXISTS (SELECT 1 FROM \"user_roles\" AS pr WHERE pr.\"user_id\" = ";
  Me(sql, context);
  sql << " AND pr.\"role\" = 'admin')";
}

// Writes alias.column = me, or FALSE when signed out; a NULL owner cell yields NULL and so never
// passes.
void Owns(SqlWriter& sql, const AccessContext& context, std::string_view alias,
          std::string_view column) {
  if (!context.signed_in()) {
    sql << "FALSE";
    return;
  }
  sql.Column(alias, column) << " = ";
  Me(sql, context);
}

namespace {

// The collaborator roles that reach `minimum` (a collaborator row never makes an owner).
std::string_view CollaboratorRoles(BookRole minimum) {
  switch (minimum) {
    case BookRole::kNone:
    case BookRole::kViewer:
      return "('co_author', 'editor', 'viewer')";
    case BookRole::kEditor:
      return "('co_author', 'editor')";
    case BookRole::kCoAuthor:
      return "('co_author')";
    // An owner role is never granted by a collaborator row; RoleOnBookRow skips the collaborator
    // branch for kOwner, so this empty list is never written.
    case BookRole::kOwner:
      return "";
  }
  return "";
}

// The caller's standing on the book row at `book_alias`.
void RoleOnBookRow(SqlWriter& sql, const AccessContext& context, std::string_view book_alias,
                   BookRole minimum) {
  // Parenthesised so the OR stays grouped when callers AND it with other conditions. The book's
  // owner passes for every minimum, and a collaborator passes only if their role is in
  // CollaboratorRoles(minimum); for example, kEditor admits 'co_author' and 'editor' but not
  // 'viewer'.
  sql << "(";
  sql.Column(book_alias, "user_id") << " = ";
  Me(sql, context);
  if (minimum != BookRole::kOwner) {
    sql << " OR EXISTS (SELECT 1 FROM \"book_collaborators\" AS pc WHERE pc.\"book_id\" = ";
    sql.Column(book_alias, "id") << " AND pc.\"user_id\" = ";
    Me(sql, context);
    sql << " AND pc.\"role\" IN " << CollaboratorRoles(minimum) << ")";
  }
  sql << ")";
}

// The hop tables of a path of at least one hop, joined: `"<table>" AS ph1 JOIN … AS phN`.
void HopTables(SqlWriter& sql, const BookPath& path) {
  // Each hop after the first joins on its id matching the previous hop's column. For hops A
  // (column a) and B (column b) this writes "A" AS ph1 JOIN "B" AS ph2 ON ph2."id" = ph1."b". The
  // first hop's column lies on the starting row, and the caller compares it with ph1."id".
  for (size_t i = 0; i < path.hops.size(); ++i) {
    const std::string hop_alias = "ph" + std::to_string(i + 1);
    if (i > 0) sql << " JOIN ";
    sql.Name(path.hops[i].table) << " AS " << hop_alias;
    if (i > 0) {
      sql << " ON ";
      sql.Column(hop_alias, "id") << " = ";
      sql.Column("ph" + std::to_string(i), path.hops[i].column);
    }
  }
}

// Alias of the final hop table, whose book_id names the book; with three hops it is "ph3".
std::string LastHop(const BookPath& path) { return "ph" + std::to_string(path.hops.size()); }

// `SELECT phN."book_id" FROM <hop tables joined> WHERE ph1."id" = ` for a path of at least one
// hop; the caller writes the start id.
void SelectBookThroughHops(SqlWriter& sql, const BookPath& path) {
  sql << "SELECT ";
  sql.Column(LastHop(path), "book_id") << " FROM ";
  HopTables(sql, path);
  sql << " WHERE ph1.\"id\" = ";
}

}  // namespace

void BookRule(SqlWriter& sql, const AccessContext& context, const BookPath& path,
              std::string_view alias, BookRole minimum) {
  if (!context.signed_in()) {
    sql << "FALSE";
    return;
  }
  // A row of the book table itself is tested directly, with no subquery.
  if (path.is_book) {
    RoleOnBookRow(sql, context, alias, minimum);
    return;
  }
  if (path.hops.empty()) {
    sql << "EXISTS (SELECT 1 FROM \"books\" AS pb WHERE pb.\"id\" = ";
    sql.Column(alias, "book_id");
  } else {
    // A join rather than a scalar subquery per row, so a read of many rows can join the hop
    // tables once.
    sql << "EXISTS (SELECT 1 FROM ";
    HopTables(sql, path);
    sql << " JOIN \"books\" AS pb ON pb.\"id\" = ";
    sql.Column(LastHop(path), "book_id") << " WHERE ph1.\"id\" = ";
    sql.Column(alias, path.hops.front().column);
  }
  // Both branches leave the EXISTS open with the book aliased pb, so the role test and the closing
  // parenthesis are shared.
  sql << " AND ";
  RoleOnBookRow(sql, context, "pb", minimum);
  sql << ")";
}

// Returns the row's book id. Book rows and direct paths read it from the row, while hop paths run
// one scalar query through the joined hops.
Result<std::optional<std::string>, ApiError> BookIdOf(AccessLookups& lookups, const BookPath& path,
                                                      const Row& row) {
  if (path.is_book) return row.Get("id");
  if (path.hops.empty()) return row.Get("book_id");
  const auto& start = row.Get(path.hops.front().column);
  // A NULL first-hop link means no book, and no query is sent.
  if (!start) return std::optional<std::string>();
  SqlWriter sql(lookups.transaction().engine());
  SelectBookThroughHops(sql, path);
  sql.TypedParam(ColumnType::kUuid, *start);
  return lookups.Scalar(std::move(sql).Finish());
}

// True only when signed in and the series row's user_id is the caller; a null series id is false
// without a query.
Result<bool, ApiError> OwnsSeries(AccessLookups& lookups,
                                  const std::optional<std::string>& series_id) {
  if (!series_id || !lookups.context().signed_in()) return false;
  SqlWriter sql(lookups.transaction().engine());
  sql << "SELECT 1 FROM \"series\" WHERE \"id\" = ";
  sql.TypedParam(ColumnType::kUuid, *series_id);
  sql << " AND \"user_id\" = ";
  sql.TypedParam(ColumnType::kUuid, lookups.me());
  ASSIGN_OR_RETURN(auto found, lookups.Scalar(std::move(sql).Finish()));
  return found.has_value();
}

namespace {

// The cell of `row` that leads to its book: its own id, its book_id, or its first hop's column.
const std::optional<std::string>& BookLink(const BookPath& path, const Row& row) {
  if (path.is_book) return row.Get("id");
  if (path.hops.empty()) return row.Get("book_id");
  return row.Get(path.hops.front().column);
}

// How the request's look-ups name the book the non-null link `link` leads to.
std::string RoleKey(const BookPath& path, const std::string& link) {
  if (path.is_book || path.hops.empty()) return link;  // the book's id, as RoleOnBook keys it
  // Hop paths key by the first hop's table and the linked id, for example "T:<id>", so rows that
  // lead through the same parent row share one key.
  return path.hops.front().table + ":" + link;
}

// The id of the book of the row at `alias`, as SQL.
void BookOfRow(SqlWriter& sql, const BookPath& path, std::string_view alias) {
  if (path.is_book || path.hops.empty()) {
    sql.Column(alias, path.is_book ? "id" : "book_id");
    return;
  }
  // Parenthesised so the SELECT becomes a scalar subquery that can follow "=".
  sql << "(";
  SelectBookThroughHops(sql, path);
  sql.Column(alias, path.hops.front().column) << ")";
}

}  // namespace

Result<BookRole, ApiError> RoleVia(AccessLookups& lookups, const BookPath& path, const Row& row) {
  const auto& link = BookLink(path, row);
  // A NULL link yields kNone without any look-up.
  if (!link) return BookRole::kNone;
  if (path.is_book || path.hops.empty()) return lookups.RoleOnBook(*link);
  // One statement from the row's parent to the caller's role, however many hops away.
  return lookups.RoleOnBookAt(RoleKey(path, *link), [&](SqlWriter& sql) {
    sql << "(";
    SelectBookThroughHops(sql, path);
    sql.TypedParam(ColumnType::kUuid, *link);
    sql << ")";
  });
}

// Writes two select-list cells: the book's owner id and the caller's collaborator role, each NULL
// when absent. BookOfRow is written once inside each subquery.
void StandingCells(SqlWriter& sql, const AccessContext& context, const BookPath& path,
                   std::string_view alias) {
  sql << "(SELECT sb.\"user_id\" FROM \"books\" AS sb WHERE sb.\"id\" = ";
  BookOfRow(sql, path, alias);
  sql << "), (SELECT sc.\"role\" FROM \"book_collaborators\" AS sc WHERE sc.\"book_id\" = ";
  BookOfRow(sql, path, alias);
  sql << " AND sc.\"user_id\" = ";
  Me(sql, context);
  sql << ")";
}

void KnowStanding(AccessLookups& lookups, const BookPath& path, const Row& row,
                  const std::vector<std::optional<std::string>>& cells) {
  // cells must hold the owner cell and the role cell in that order, as StandingCells writes them;
  // at() throws if fewer arrive. A NULL link records nothing.
  const auto& link = BookLink(path, row);
  if (link) lookups.KnowRole(RoleKey(path, *link), cells.at(0), cells.at(1));
}

ApiStatus OnlyColumns(const std::vector<std::string>& changed,
                      std::initializer_list<std::string_view> allowed) {
  // The first changed column that is not allowed is refused by name; an empty change list passes.
  for (const auto& column : changed) {
    if (std::find(allowed.begin(), allowed.end(), column) == allowed.end()) {
      return ColumnRefused(column);
    }
  }
  return Done{};
}

bool Changed(const std::vector<std::string>& changed, std::string_view column) {
  return std::find(changed.begin(), changed.end(), column) != changed.end();
}

bool IsMine(const AccessLookups& lookups, const Row& row, std::string_view column) {
  // Signed-out callers never own a row, whatever me() returns.
  return lookups.context().signed_in() && row.Text(column) == lookups.me();
}

ApiStatus Allow() { return Done{}; }

ApiStatus AdminOnly(AccessLookups& lookups, ApiError refusal) {
  // An IsAdmin error propagates unchanged; a non-admin gets the refusal passed in, so Insert and
  // Update or Delete can choose different refusal kinds.
  ASSIGN_OR_RETURN(auto admin, lookups.IsAdmin());
  if (!admin) return refusal;
  return Allow();
}

void BookTablePolicy::Visible(SqlWriter& sql, const AccessContext& context,
                              std::string_view alias) const {
  // The book rule at read_ comes first, then whatever VisibleBeyondBook appends; the base class
  // appends nothing.
  BookRule(sql, context, path_, alias, read_);
  VisibleBeyondBook(sql, context, alias);
}

void BookTablePolicy::VisibleBeyondBook(SqlWriter&, const AccessContext&, std::string_view) const {}

// Decides whether a row reached from a visible parent row needs no book rule of its own. This path
// must start with a hop through `column` into the parent's table, and its remaining hops must
// equal the parent's path. The parent must also add nothing beyond its book rule and demand at
// least this table's read role. Example: child hops [T via c, U via u] with parent T whose hops
// are [U via u].
bool BookTablePolicy::SeenWithParent(const TablePolicy& parent, std::string_view column,
                                     const AccessContext& context) const {
  const auto* book_parent = dynamic_cast<const BookTablePolicy*>(&parent);
  if (book_parent == nullptr || path_.is_book || path_.hops.empty()) return false;
  const BookPath::Hop& first = path_.hops.front();
  if (first.column != column || first.table != book_parent->table_) return false;
  const auto same_hop = [](const BookPath::Hop& a, const BookPath::Hop& b) {
    return a.column == b.column && a.table == b.table;
  };
  const BookPath& rest = book_parent->path_;
  if (rest.is_book || !std::equal(path_.hops.begin() + 1, path_.hops.end(), rest.hops.begin(),
                                  rest.hops.end(), same_hop)) {
    return false;
  }
  // A parent row shown by a wider rule says nothing of the caller's role on the book.
  SqlWriter beyond(db::Engine::kSqlite);
  book_parent->VisibleBeyondBook(beyond, context, "p");
  return std::move(beyond).Finish().text.empty() && book_parent->read_ >= read_;
}

ApiStatus BookTablePolicy::Insert(AccessLookups& lookups, const Row& row) const {
  ASSIGN_OR_RETURN(auto role, RoleVia(lookups, path_, row));
  // Insert checks the new row's book: a role below write_ is refused as RowRefused.
  if (role < write_) return RowRefused(table_);
  return Allow();
}

ApiStatus BookTablePolicy::Update(AccessLookups& lookups, const Row& before, const Row& after,
                                  const std::vector<std::string>& changed) const {
  ASSIGN_OR_RETURN(auto role, RoleVia(lookups, path_, before));
  if (role < write_) return TableRefused(table_);
  // The link column is book_id for direct paths, otherwise the first hop's column. Moving a row to
  // another book also needs write_ on the destination, so the same check runs on `after`.
  const std::string& link = path_.hops.empty() ? std::string("book_id") : path_.hops[0].column;
  if (Changed(changed, link)) {
    ASSIGN_OR_RETURN(auto moved_to, RoleVia(lookups, path_, after));
    if (moved_to < write_) return RowRefused(table_);
  }
  return Allow();
}

std::size_t BookTablePolicy::Standing(SqlWriter& sql, const AccessContext& context,
                                      std::string_view alias) const {
  // Appends to an existing select list, hence the leading comma. It returns 2, the number of cells
  // added, matching the two that KnowStandingOf reads.
  sql << ", ";
  StandingCells(sql, context, path_, alias);
  return 2;
}

void BookTablePolicy::KnowStandingOf(AccessLookups& lookups, const Row& row,
                                     const std::vector<std::optional<std::string>>& cells) const {
  access::KnowStanding(lookups, path_, row, cells);
}

ApiStatus BookTablePolicy::Delete(AccessLookups& lookups, const Row& before) const {
  ASSIGN_OR_RETURN(auto role, RoleVia(lookups, path_, before));
  if (role < write_) return TableRefused(table_);
  return Allow();
}

void SelfPolicy::Visible(SqlWriter& sql, const AccessContext& context,
                         std::string_view alias) const {
  // A caller sees their own rows, and also every row when admin_reads is set and they are an
  // admin.
  Owns(sql, context, alias, owner_column_);
  if (rules_.admin_reads) {
    sql << " OR ";
    Admin(sql, context);
  }
}

ApiStatus SelfPolicy::Insert(AccessLookups& lookups, const Row& row) const {
  if (!rules_.insert || !IsMine(lookups, row, owner_column_)) return RowRefused(table_);
  return Allow();
}

ApiStatus SelfPolicy::Update(AccessLookups& lookups, const Row& before, const Row& after,
                             const std::vector<std::string>&) const {
  // The row must be the caller's both before and after, so ownership cannot be handed to someone
  // else. A failure on `before` gives TableRefused, and a failure on `after` gives RowRefused.
  if (!rules_.update || !IsMine(lookups, before, owner_column_)) return TableRefused(table_);
  if (!IsMine(lookups, after, owner_column_)) return RowRefused(table_);
  return Allow();
}

ApiStatus SelfPolicy::Delete(AccessLookups& lookups, const Row& before) const {
  if (!rules_.remove || !IsMine(lookups, before, owner_column_)) return TableRefused(table_);
  return Allow();
}

void AdminManagedPolicy::Visible(SqlWriter& sql, const AccessContext& context,
                                 std::string_view) const {
  // Readable by any signed-in caller, while every write goes through AdminOnly.
  sql << (context.signed_in() ? "TRUE" : "FALSE");
}

ApiStatus AdminManagedPolicy::Insert(AccessLookups& lookups, const Row&) const {
  return AdminOnly(lookups, RowRefused(table_));
}

ApiStatus AdminManagedPolicy::Update(AccessLookups& lookups, const Row&, const Row&,
                                     const std::vector<std::string>&) const {
  return AdminOnly(lookups, TableRefused(table_));
}

ApiStatus AdminManagedPolicy::Delete(AccessLookups& lookups, const Row&) const {
  return AdminOnly(lookups, TableRefused(table_));
}

}  // namespace lumeric::rest::access
