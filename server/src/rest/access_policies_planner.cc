// Planner: the book tables only the owner and co-authors reach (PLANNER reads and writes the same
// set; editors and viewers see nothing), whose copies of series entities must come from the
// book's own series (SERIES-LINK); and the idea vault, whose ideas stay their author's own and
// may be filed only under a book the author can read.
#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

const BookPath kHoldsBookId{};

// A planner table whose rows may copy an entity of the book's series through `link_column`.
class SeriesCopyPolicy final : public BookTablePolicy {
 public:
  SeriesCopyPolicy(std::string table, std::string link_column, std::string link_table)
      : BookTablePolicy(std::move(table), kHoldsBookId, BookRole::kCoAuthor, BookRole::kCoAuthor),
        link_column_(std::move(link_column)),
        link_table_(std::move(link_table)) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = BookTablePolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return LinkInBookSeries(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = BookTablePolicy::Update(lookups, before, after, changed);
    if (!allowed.ok()) return allowed;
    if (!Changed(changed, link_column_) && !Changed(changed, "book_id")) return Allow();
    return LinkInBookSeries(lookups, after);
  }

 private:
  ApiStatus LinkInBookSeries(AccessLookups& lookups, const Row& row) const {
    const auto& link = row.Get(link_column_);
    if (!link) return Allow();
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"" << link_table_
        << "\" AS l JOIN \"books\" AS b ON b.\"series_id\" = l.\"series_id\" WHERE l.\"id\" = ";
    sql.TypedParam(ColumnType::kUuid, *link);
    sql << " AND b.\"id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("book_id"));
    auto linked = lookups.Scalar(std::move(sql).Finish());
    if (!linked.ok()) return linked.error();
    if (!linked.value()) return RowRefused(table());
    return Allow();
  }

  std::string link_column_;
  std::string link_table_;
};

class IdeasPolicy final : public SelfPolicy {
 public:
  IdeasPolicy()
      : SelfPolicy("sparkjar_ideas", "user_id", {.insert = true, .update = true, .remove = true}) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = SelfPolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return BookReadable(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = SelfPolicy::Update(lookups, before, after, changed);
    if (!allowed.ok() || !Changed(changed, "book_id")) return allowed;
    return BookReadable(lookups, after);
  }

 private:
  ApiStatus BookReadable(AccessLookups& lookups, const Row& row) const {
    if (row.IsNull("book_id")) return Allow();
    auto role = RoleVia(lookups, kHoldsBookId, row);
    if (!role.ok()) return role.error();
    if (role.value() < BookRole::kViewer) return RowRefused(table());
    return Allow();
  }
};

}  // namespace

void AddPlannerPolicies(AccessPolicies& policies) {
  AddPolicy<SeriesCopyPolicy>(policies, "book_characters", "series_character_id",
                              "series_characters");
  AddPolicy<SeriesCopyPolicy>(policies, "book_locations", "series_location_id", "series_locations");
  AddPolicy<BookTablePolicy>(policies, "book_plot_arcs", kHoldsBookId, BookRole::kCoAuthor,
                             BookRole::kCoAuthor);
  policies.Add("sparkjar_ideas", std::make_unique<IdeasPolicy>());
}

}  // namespace lumeric::rest::access
