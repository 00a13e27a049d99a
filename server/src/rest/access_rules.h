// The vocabulary of the access rules (SELF, BOOK-*, ADMIN, the caller's e-mail), shared by the
// table policies in access_policies_*.cc and the book procedures: each term once as SQL over a
// row alias and once as a C++ check on a row. Internal to rest/; nothing outside includes it.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rest/access_policy.h"

namespace lumeric::rest::access {

// The caller's id, the request's instant and the caller's e-mail as SQL (bound once per
// statement).
void Me(SqlWriter& sql, const AccessContext& context);
void Now(SqlWriter& sql, const AccessContext& context);
void MyEmail(SqlWriter& sql, const AccessContext& context);
// `EXISTS (… user_roles … 'admin')`; FALSE for anonymous callers.
void Admin(SqlWriter& sql, const AccessContext& context);
// `alias."column" = <me>`; FALSE for anonymous callers.
void Owns(SqlWriter& sql, const AccessContext& context, std::string_view alias,
          std::string_view column);

// How a row reaches its book: through `hops` (row.column → table.id, repeated) to a row that
// holds `book_id`; no hops means the row holds `book_id` itself. `books` rows are their own book.
struct BookPath {
  struct Hop {
    std::string column;
    std::string table;
  };
  std::vector<Hop> hops;
  bool is_book = false;
};

// A predicate: the caller's role on the row's book is at least `minimum`.
void BookRule(SqlWriter& sql, const AccessContext& context, const BookPath& path,
              std::string_view alias, BookRole minimum);

// The id of the row's book (nothing when a hop leads nowhere).
Result<std::optional<std::string>, ApiError> BookIdOf(AccessLookups& lookups, const BookPath& path,
                                                      const Row& row);
// The caller's role on the row's book.
Result<BookRole, ApiError> RoleVia(AccessLookups& lookups, const BookPath& path, const Row& row);
// Two cells over the row at `alias` with what RoleVia looks up: the owner of the row's book and
// the caller's collaborator role on it.
void StandingCells(SqlWriter& sql, const AccessContext& context, const BookPath& path,
                   std::string_view alias);
// Records those cells of `row` for RoleVia.
void KnowStanding(AccessLookups& lookups, const BookPath& path, const Row& row,
                  const std::vector<std::optional<std::string>>& cells);

// Refuses the first of `changed` not in `allowed`.
ApiStatus OnlyColumns(const std::vector<std::string>& changed,
                      std::initializer_list<std::string_view> allowed);
bool Changed(const std::vector<std::string>& changed, std::string_view column);

// Whether `column` is one of `list` (the column sets of projections).
template <typename List>
bool Listed(std::string_view column, const List& list) {
  return std::find(list.begin(), list.end(), column) != list.end();
}

// Whether the caller owns the series `series_id` (false when it is null or for anonymous callers).
Result<bool, ApiError> OwnsSeries(AccessLookups& lookups,
                                  const std::optional<std::string>& series_id);

// `row[column] == me` (false for anonymous callers).
bool IsMine(const AccessLookups& lookups, const Row& row, std::string_view column);

ApiStatus Allow();
// `refusal` unless the caller is an administrator.
ApiStatus AdminOnly(AccessLookups& lookups, ApiError refusal);

// A table whose rows hang off a book: one minimum role to read it, one to insert, change and
// delete its rows. A row moved to another book needs the write role on that book too.
class BookTablePolicy : public TablePolicy {
 public:
  BookTablePolicy(std::string table, BookPath path, BookRole read, BookRole write)
      : table_(std::move(table)), path_(std::move(path)), read_(read), write_(write) {}

  // True when `column` is this table's first hop to its book, `parent` is a book table that
  // goes on from there to the same book, and the role that shows the parent's row shows ours.
  bool SeenWithParent(const TablePolicy& parent, std::string_view column,
                      const AccessContext& context) const override;

 protected:
  // The book rule, then any rows the table shows beyond it. Final, so that every wider rule goes
  // through VisibleBeyondBook, which SeenWithParent consults.
  void Visible(SqlWriter& sql, const AccessContext& context, std::string_view alias) const final;
  // Rows shown beyond the book rule: appends ` OR <predicate>`. Default: none.
  virtual void VisibleBeyondBook(SqlWriter& sql, const AccessContext& context,
                                 std::string_view alias) const;
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override;
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override;
  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override;
  std::size_t Standing(SqlWriter& sql, const AccessContext& context,
                       std::string_view alias) const override;
  void KnowStandingOf(AccessLookups& lookups, const Row& row,
                      const std::vector<std::optional<std::string>>& cells) const override;

  const std::string& table() const { return table_; }
  const BookPath& path() const { return path_; }

 private:
  std::string table_;
  BookPath path_;
  BookRole read_;
  BookRole write_;
};

// A table of personal rows: the owner column names the caller (SELF); administrators may also
// read when `admin_reads`. Writes the rule does not grant are refused.
struct SelfRules {
  bool admin_reads = false;
  bool insert = false;
  bool update = false;
  bool remove = false;
};

class SelfPolicy : public TablePolicy {
 public:
  SelfPolicy(std::string table, std::string owner_column, SelfRules rules)
      : table_(std::move(table)), owner_column_(std::move(owner_column)), rules_(rules) {}

 protected:
  void Visible(SqlWriter& sql, const AccessContext& context, std::string_view alias) const override;
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override;
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override;
  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override;

  const std::string& table() const { return table_; }

 private:
  std::string table_;
  std::string owner_column_;
  SelfRules rules_;
};

// A table the administration console writes and every signed-in caller reads.
class AdminManagedPolicy final : public TablePolicy {
 public:
  explicit AdminManagedPolicy(std::string table) : table_(std::move(table)) {}

 protected:
  void Visible(SqlWriter& sql, const AccessContext& context, std::string_view alias) const override;
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override;
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override;
  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override;

 private:
  std::string table_;
};

// Registers `table` under a `Policy` made from the table's name and `arguments`, so that a rule
// names its table once: `AddPolicy<SelfPolicy>(policies, "daily_word_counts", "user_id", rules)`.
template <typename Policy, typename... Arguments>
void AddPolicy(AccessPolicies& policies, const std::string& table, Arguments&&... arguments) {
  policies.Add(table, std::make_unique<Policy>(table, std::forward<Arguments>(arguments)...));
}

// The tables of each area of the data model.
void AddAccountPolicies(AccessPolicies& policies);
void AddManuscriptPolicies(AccessPolicies& policies);
void AddProgressPolicies(AccessPolicies& policies);
void AddCollaborationPolicies(AccessPolicies& policies);
void AddTelemetryPolicies(AccessPolicies& policies);
void AddPlannerPolicies(AccessPolicies& policies);
void AddSeriesPolicies(AccessPolicies& policies);
void AddAssistantPolicies(AccessPolicies& policies);

}  // namespace lumeric::rest::access
