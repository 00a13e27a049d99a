/*
 * Supplies the default per-table hooks, a hook that queues stored-object addresses for release,
 * the table-name registry of hooks, and helpers for JSON object cells. Every default hook does
 * nothing and lets the write proceed, so a subclass overrides only the steps its table needs. The
 * registry is built once from each area's Add function, and lookups return null for a table with
 * no hooks. ReleasesStoredObjects queues its release rows in the write's own transaction, so they
 * are kept or rolled back together with the write.
 */
#include "rest/table_hooks.h"

#include "common/clock.h"
#include "rest/db_errors.h"
#include "store/ids.h"
#include "store/json_canonical.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::rest {

// Returning Done lets the generic write continue unchanged.
ApiStatus TableHooks::BeforeInsert(HookContext&, Row&) const { return Done{}; }
ApiStatus TableHooks::BeforeUpdate(HookContext&, const Row&, Row&) const { return Done{}; }
ApiStatus TableHooks::BeforeDelete(HookContext&, const Row&) const { return Done{}; }
void TableHooks::AfterInsert(HookContext&, const Row&) const {}
void TableHooks::AfterUpdate(HookContext&, const Row&, const Row&) const {}
void TableHooks::AfterDelete(HookContext&, const Row&) const {}
ApiError TableHooks::Explain(ApiError error) const { return error; }

namespace {

// A null or empty address queues nothing. ON CONFLICT on the address means an address already
// queued, for example by two columns or two deleted rows, leaves a single row.
ApiStatus QueueRelease(HookContext& context, const std::optional<std::string>& address) {
  if (!address || address->empty()) return Done{};
  SqlWriter sql(context.transaction.engine());
  sql << "INSERT INTO \"storage_released_objects\" (\"id\", \"address\", \"created_at\") VALUES (";
  sql.TypedParam(schema::ColumnType::kUuid, store::NewUuid()) << ", ";
  sql.TypedParam(schema::ColumnType::kText, *address) << ", ";
  sql.TypedParam(schema::ColumnType::kTimestamptz,
                 store::FormatTimestampMillis(context.clock.NowMillis()));
  sql << ") ON CONFLICT (\"address\") DO NOTHING";
  RETURN_IF_ERROR(Run(context.transaction, std::move(sql).Finish()));
  return Done{};
}

}  // namespace

ApiStatus ReleasesStoredObjects::BeforeUpdate(HookContext& context, const Row& before,
                                              Row& after) const {
  for (const std::string& column : columns_) {
    // Only a changed column releases its old value. If a null becomes "b", QueueRelease is handed
    // the null and queues nothing. If "a" becomes null, "a" is queued.
    if (before.Get(column) == after.Get(column)) continue;
    RETURN_IF_ERROR(QueueRelease(context, before.Get(column)));
  }
  return Done{};
}

ApiStatus ReleasesStoredObjects::BeforeDelete(HookContext& context, const Row& before) const {
  for (const std::string& column : columns_) {
    // A delete queues the address in every listed column, because the row no longer names any of
    // them.
    RETURN_IF_ERROR(QueueRelease(context, before.Get(column)));
  }
  return Done{};
}

const TableHooksRegistry& TableHooksRegistry::Default() {
  // The function-local static is initialised once, on first use, and C++ makes that initialisation
  // thread-safe.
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

// The std::less<> comparator lets a string_view be looked up without building a std::string.
const TableHooks* TableHooksRegistry::Find(std::string_view table) const {
  const auto found = hooks_.find(table);
  return found == hooks_.end() ? nullptr : found->second.get();
}

void TableHooksRegistry::Add(std::string table, std::unique_ptr<TableHooks> hooks) {
  // emplace keeps an existing entry for the same table, and the new hooks object is then
  // discarded.
  hooks_.emplace(std::move(table), std::move(hooks));
}

// A null cell, text that does not parse, and JSON that is not an object (an array, say) all give
// nullopt.
std::optional<boost::json::object> JsonObjectCell(const Row& row, std::string_view column) {
  const auto& text = row.Get(column);
  if (!text) return std::nullopt;
  auto value = store::ParseJson(*text);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(value->as_object());
}

// The cell's previous text is replaced by the object's canonical serialisation.
void SetJsonObjectCell(Row& row, std::string_view column, const boost::json::object& object) {
  std::string text;
  store::AppendCanonicalJson(object, text);
  row.Set(column, std::move(text));
}

}  // namespace lumeric::rest
