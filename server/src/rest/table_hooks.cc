#include "rest/table_hooks.h"

#include "store/json_canonical.h"

namespace lumeric::rest {

ApiStatus TableHooks::BeforeInsert(HookContext&, Row&) const { return Done{}; }
ApiStatus TableHooks::BeforeUpdate(HookContext&, const Row&, Row&) const { return Done{}; }
ApiStatus TableHooks::BeforeDelete(HookContext&, const Row&) const { return Done{}; }
void TableHooks::AfterInsert(HookContext&, const Row&) const {}
void TableHooks::AfterUpdate(HookContext&, const Row&, const Row&) const {}
void TableHooks::AfterDelete(HookContext&, const Row&) const {}
ApiError TableHooks::Explain(ApiError error) const { return error; }

const TableHooksRegistry& TableHooksRegistry::Default() {
  static const TableHooksRegistry registry = [] {
    TableHooksRegistry built;
    AddAccountHooks(built);
    AddManuscriptHooks(built);
    AddProgressHooks(built);
    AddCollaborationHooks(built);
    AddSeriesHooks(built);
    AddPlannerHooks(built);
    AddAssistantHooks(built);
    return built;
  }();
  return registry;
}

const TableHooks* TableHooksRegistry::Find(std::string_view table) const {
  const auto found = hooks_.find(table);
  return found == hooks_.end() ? nullptr : found->second.get();
}

void TableHooksRegistry::Add(std::string table, std::unique_ptr<TableHooks> hooks) {
  hooks_.emplace(std::move(table), std::move(hooks));
}

std::optional<boost::json::object> JsonObjectCell(const Row& row, std::string_view column) {
  const auto& text = row.Get(column);
  if (!text) return std::nullopt;
  auto value = store::ParseJson(*text);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(value->as_object());
}

void SetJsonObjectCell(Row& row, std::string_view column, const boost::json::object& object) {
  std::string text;
  store::AppendCanonicalJson(object, text);
  row.Set(column, std::move(text));
}

}  // namespace lumeric::rest
