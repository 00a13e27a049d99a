// Series: a deleted series takes its books' order and primary flag with it (OD-17); the foreign
// key only nulls their series_id. A series character's image goes once no character shows it.
#include "rest/db_errors.h"
#include "rest/table_hooks.h"
#include "store/sql_writer.h"

namespace lumeric::rest {
namespace {

class SeriesHooks final : public TableHooks {
 public:
  ApiStatus BeforeDelete(HookContext& context, const Row& before) const override {
    SqlWriter sql(context.transaction.engine());
    sql << "UPDATE \"books\" SET \"series_order\" = NULL, \"is_series_primary\" = FALSE WHERE "
           "\"series_id\" = ";
    sql.TypedParam(schema::ColumnType::kUuid, before.Get("id"));
    RETURN_IF_ERROR(Run(context.transaction, std::move(sql).Finish()));
    return Done{};
  }
};

}  // namespace

void AddSeriesHooks(TableHooksRegistry& registry) {
  registry.Add("series", std::make_unique<SeriesHooks>());
  registry.Add("series_characters",
               std::make_unique<ReleasesStoredObjects>(std::vector<std::string>{"image_url"}));
}

}  // namespace lumeric::rest
