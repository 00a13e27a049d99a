// The access rules of every table the REST API exposes (data-model.md §1): which rows a caller
// reads (a SQL predicate over the row's alias), what a projection hides (the column's masked
// expression, so filters and order see hidden values as null), and whether a write may happen
// (checks in C++ on the rows at hand, with look-ups through the request's transaction). The
// service caller bypasses every rule. Renders no whole statements and runs no writes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/caller.h"
#include "common/api_error.h"
#include "common/status.h"
#include "db/database.h"
#include "schema/catalogue.h"
#include "store/row.h"
#include "store/sql_writer.h"

namespace lumeric::rest {

// Rules and procedures write their rows and SQL in the store's terms.
using store::Row;
using store::SqlStatement;
using store::SqlWriter;

// Who asks, and the instant the request is judged at (invitations and challenges expire).
struct AccessContext {
  const Caller& caller;
  int64_t now_millis = 0;

  bool bypass() const { return caller.role == Caller::Role::kService; }
  bool signed_in() const { return caller.signed_in() && !caller.user_id.empty(); }
};

// A caller's standing on one book, weakest first.
enum class BookRole { kNone, kViewer, kEditor, kCoAuthor, kOwner };

// The standing of the account `me` on a book whose owner is `owner`, given its collaborator role
// there (either may be null). Only the book's owner owns it: a collaborator row whose role is
// "owner", or any role the data model does not grant, gives nothing.
BookRole BookRoleOf(std::string_view me, const std::optional<std::string>& owner,
                    const std::optional<std::string>& collaborator_role);

// Look-ups a write check makes through the request's transaction, cached for the request (a bulk
// insert of a thousand sections asks for the same chapter's book a thousand times).
class AccessLookups {
 public:
  AccessLookups(db::Transaction& transaction, const AccessContext& context)
      : transaction_(transaction), context_(context) {}

  const AccessContext& context() const { return context_; }
  const std::string& me() const { return context_.caller.user_id; }
  db::Transaction& transaction() { return transaction_; }

  Result<BookRole, ApiError> RoleOnBook(const std::string& book_id);
  // The role on the book whose id the SQL `book_id` (written by the caller, e.g. a subquery from
  // a row's parent) yields; `cache_key` names that book for the rest of the request.
  Result<BookRole, ApiError> RoleOnBookAt(const std::string& cache_key,
                                          const std::function<void(SqlWriter&)>& book_id);
  // Records the role on the book `cache_key` names, read with the row it belongs to: the book's
  // owner and the caller's collaborator role (either null), as RoleOnBookAt would read them.
  void KnowRole(std::string cache_key, const std::optional<std::string>& owner,
                const std::optional<std::string>& collaborator_role);
  Result<bool, ApiError> IsAdmin();
  // The caller's confirmed account e-mail, lower-cased (empty when unknown).
  Result<std::string, ApiError> MyEmail();
  // The one cell of the first row of `statement` (nothing when no row), cached by text+params.
  Result<std::optional<std::string>, ApiError> Scalar(SqlStatement statement);

 private:
  BookRole RoleFrom(const std::optional<std::string>& owner,
                    const std::optional<std::string>& collaborator_role) const;

  db::Transaction& transaction_;
  const AccessContext& context_;
  std::map<std::string, BookRole, std::less<>> roles_;
  std::map<std::string, std::optional<std::string>, std::less<>> scalars_;
  std::optional<bool> admin_;
  std::optional<std::string> email_;
};

class TablePolicy {
 public:
  virtual ~TablePolicy() = default;

  // Appends a boolean SQL expression over the row at `alias` that admits the rows the caller
  // may read.
  void RenderVisible(SqlWriter& sql, const AccessContext& context, std::string_view alias) const;
  // Appends the value of `column` at `alias` as the caller sees it: the column itself, or an
  // expression that is null (or reduced) where a projection hides it.
  void RenderColumn(SqlWriter& sql, const AccessContext& context, std::string_view alias,
                    const schema::Column& column) const;

  // May the caller insert `row` (complete: defaults and service columns filled in)?
  ApiStatus CheckInsert(AccessLookups& lookups, const Row& row) const;
  // May the caller turn the visible row `before` into `after`? `changed` names the columns the
  // request really changes (a column sent with its stored value is not among them; service
  // columns never are). The primary key never changes.
  ApiStatus CheckUpdate(AccessLookups& lookups, const Row& before, const Row& after,
                        const std::vector<std::string>& changed) const;
  // May the caller delete the visible row `before`?
  ApiStatus CheckDelete(AccessLookups& lookups, const Row& before) const;

  // What the checks of an update or delete would look up about each target row (the caller's
  // standing on its book), read with the row instead: appends `, <cell>…` to the select list
  // over the row at `alias` and returns the number of cells (none when the checks need nothing).
  std::size_t RenderStanding(SqlWriter& sql, const AccessContext& context,
                             std::string_view alias) const;
  // Hands those cells of the target row `row` to `lookups`, which the checks then consult.
  void KnowStanding(AccessLookups& lookups, const Row& row,
                    const std::vector<std::optional<std::string>>& cells) const;

  // Whether the caller sees every row of this table whose `column` names a row of `parent`'s
  // table that the caller sees (`column` referencing that table's `id`): rows fetched as the
  // children of rows the caller sees then need no check of their own. Default: false.
  virtual bool SeenWithParent(const TablePolicy& parent, std::string_view column,
                              const AccessContext& context) const;

 protected:
  virtual void Visible(SqlWriter& sql, const AccessContext& context,
                       std::string_view alias) const = 0;
  // Default: the plain column.
  virtual void Column(SqlWriter& sql, const AccessContext& context, std::string_view alias,
                      const schema::Column& column) const;
  virtual ApiStatus Insert(AccessLookups& lookups, const Row& row) const = 0;
  virtual ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                           const std::vector<std::string>& changed) const = 0;
  virtual ApiStatus Delete(AccessLookups& lookups, const Row& before) const = 0;
  // Default: none.
  virtual std::size_t Standing(SqlWriter& sql, const AccessContext& context,
                               std::string_view alias) const;
  virtual void KnowStandingOf(AccessLookups& lookups, const Row& row,
                              const std::vector<std::optional<std::string>>& cells) const;
};

// Every table's policy, by table name.
class AccessPolicies {
 public:
  // The rules of data-model.md for the tables of this build.
  static const AccessPolicies& Default();

  // Nothing for tables no client may reach (internal tables such as `users`).
  const TablePolicy* Find(std::string_view table) const;

  void Add(std::string table, std::unique_ptr<TablePolicy> policy);

 private:
  std::map<std::string, std::unique_ptr<TablePolicy>, std::less<>> policies_;
};

// The refusals, worded as PostgreSQL words them (code 42501).
ApiError RowRefused(std::string_view table);      // new row violates row-level security policy
ApiError TableRefused(std::string_view table);    // permission denied for table
ApiError ColumnRefused(std::string_view column);  // permission denied for column

}  // namespace lumeric::rest
