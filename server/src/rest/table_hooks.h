// What is particular to one table's writes beyond the facts its catalogue entry states (service
// and owner columns, trimming, lower-casing, value lists, lengths, which write_hooks.h applies to
// every table): a hooks object registered per table beside its area, as access policies are.
// Internal to rest/; decides nothing about who may write.
#pragma once

#include <boost/json/object.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/api_error.h"
#include "common/clock.h"
#include "db/database.h"
#include "rest/access_policy.h"
#include "rest/word_totals.h"
#include "store/row.h"
#include "store/timestamps.h"

namespace lumeric::rest {

// What a hook may use: the request's transaction, who asks, the service clock, and the word
// totals the request's writes touch (recomputed when the request finishes).
struct HookContext {
  db::Transaction& transaction;
  const AccessContext& access;
  const Clock& clock;
  WordTotals& totals;
};

class TableHooks {
 public:
  virtual ~TableHooks() = default;

  // After the generic completion of a new row (defaults, id, stamps, owner, normalised values).
  virtual ApiStatus BeforeInsert(HookContext& context, Row& row) const;
  // After the generic handling of an update (service columns kept, stamps, normalised values).
  virtual ApiStatus BeforeUpdate(HookContext& context, const Row& before, Row& after) const;
  // Before the row goes (what the foreign keys' own actions would lose).
  virtual ApiStatus BeforeDelete(HookContext& context, const Row& before) const;

  // What a write changed, noted for the work done when the request finishes.
  virtual void AfterInsert(HookContext& context, const Row& row) const;
  virtual void AfterUpdate(HookContext& context, const Row& before, const Row& after) const;
  virtual void AfterDelete(HookContext& context, const Row& before) const;

  // A database error of this table's write, worded for the client. Default: as it is.
  virtual ApiError Explain(ApiError error) const;
};

// The hooks of a table whose `columns` hold addresses of stored objects: an address that a
// deleted row held, or that an update replaced, is queued in the write's transaction, and
// storage removes the object after the commit once no row names it (storage/
// released_objects.h). So an image goes only after the record that dropped it did, and stays
// while another row (a series character and its book copies share one) still shows it.
class ReleasesStoredObjects final : public TableHooks {
 public:
  explicit ReleasesStoredObjects(std::vector<std::string> columns) : columns_(std::move(columns)) {}

  ApiStatus BeforeUpdate(HookContext& context, const Row& before, Row& after) const override;
  ApiStatus BeforeDelete(HookContext& context, const Row& before) const override;

 private:
  std::vector<std::string> columns_;
};

// Every table's hooks, by table name; tables without any have none.
class TableHooksRegistry {
 public:
  static const TableHooksRegistry& Default();

  const TableHooks* Find(std::string_view table) const;
  void Add(std::string table, std::unique_ptr<TableHooks> hooks);

 private:
  std::map<std::string, std::unique_ptr<TableHooks>, std::less<>> hooks_;
};

// The JSON object in `column` of `row` (nothing when null or not an object), and its storing back
// as canonical text: for hooks that keep members of a jsonb column.
std::optional<boost::json::object> JsonObjectCell(const Row& row, std::string_view column);
void SetJsonObjectCell(Row& row, std::string_view column, const boost::json::object& object);

// The hooks of each area of the data model.
void AddAccountHooks(TableHooksRegistry& registry);
void AddManuscriptHooks(TableHooksRegistry& registry);
void AddProgressHooks(TableHooksRegistry& registry);
void AddCollaborationHooks(TableHooksRegistry& registry);
void AddSeriesHooks(TableHooksRegistry& registry);
void AddPlannerHooks(TableHooksRegistry& registry);
void AddAssistantHooks(TableHooksRegistry& registry);

}  // namespace lumeric::rest
