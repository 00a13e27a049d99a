// Series: the series rows and the entities they share with their books (series_characters,
// series_locations). The series owner reads and writes; owners and co-authors of the series'
// books read (SERIES, OD-43).
#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

const BookPath kBookItself{{}, true};

// A book of the series whose id `series_id` renders is planned by the caller.
template <typename SeriesId>
void PlansABookOf(SqlWriter& sql, const AccessContext& context, SeriesId series_id) {
  sql << "EXISTS (SELECT 1 FROM \"books\" AS ps WHERE ps.\"series_id\" = ";
  series_id();
  sql << " AND ";
  BookRule(sql, context, kBookItself, "ps", BookRole::kCoAuthor);
  sql << ")";
}

class SeriesPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    Owns(sql, context, alias, "user_id");
    if (!context.signed_in()) return;
    sql << " OR ";
    PlansABookOf(sql, context, [&] { sql.Column(alias, "id"); });
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    if (!IsMine(lookups, row, "user_id")) return RowRefused("series");
    return Allow();
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row&,
                   const std::vector<std::string>& changed) const override {
    if (!IsMine(lookups, before, "user_id")) return TableRefused("series");
    if (Changed(changed, "user_id")) return ColumnRefused("user_id");
    return Allow();
  }

  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override {
    if (!IsMine(lookups, before, "user_id")) return TableRefused("series");
    return Allow();
  }
};

// A row of a series' own entities: the rule of its series, writes by the series owner only.
class SeriesEntityPolicy final : public TablePolicy {
 public:
  explicit SeriesEntityPolicy(std::string table) : table_(std::move(table)) {}

 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    if (!context.signed_in()) {
      sql << "FALSE";
      return;
    }
    sql << "EXISTS (SELECT 1 FROM \"series\" AS pse WHERE pse.\"id\" = ";
    sql.Column(alias, "series_id") << " AND (";
    Owns(sql, context, "pse", "user_id");
    sql << " OR ";
    PlansABookOf(sql, context, [&] { sql << "pse.\"id\""; });
    sql << "))";
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    ASSIGN_OR_RETURN(auto owned, OwnsSeries(lookups, row.Get("series_id")));
    return owned ? Allow() : ApiStatus(RowRefused(table_));
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    ASSIGN_OR_RETURN(auto owned, OwnsSeries(lookups, before.Get("series_id")));
    if (!owned) return TableRefused(table_);
    if (!Changed(changed, "series_id")) return Allow();
    return Insert(lookups, after);
  }

  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override {
    ASSIGN_OR_RETURN(auto owned, OwnsSeries(lookups, before.Get("series_id")));
    return owned ? Allow() : ApiStatus(TableRefused(table_));
  }

 private:
  std::string table_;
};

}  // namespace

void AddSeriesPolicies(AccessPolicies& policies) {
  policies.Add("series", std::make_unique<SeriesPolicy>());
  for (const char* table : {"series_characters", "series_locations"}) {
    AddPolicy<SeriesEntityPolicy>(policies, table);
  }
}

}  // namespace lumeric::rest::access
