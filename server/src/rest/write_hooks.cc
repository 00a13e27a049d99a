/*
 * Prepares each row a client writes before the database sees it, then passes each write on to the
 * table's registered hooks. BeforeInsert and BeforeUpdate fill defaults, guard service columns,
 * stamp times and normalise text. They then run the table's hooks and check listed values last, so
 * a value a hook sets is still checked. The delete and After calls only forward to the hooks,
 * which note changed sums in the WordTotals shared through hook_context_. Finish turns those noted
 * sums into statements, run at once or queued for the COMMIT.
 */
#include "rest/write_hooks.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cctype>

#include "rest/db_errors.h"
#include "store/ids.h"
#include "store/value_codec.h"

namespace lumeric::rest {

using schema::ColumnType;

namespace {

// Gives the stored text of a column's default: the empty-array and empty-object kinds give "[]"
// and "{}", kNone gives no value, and any other kind gives the catalogue's own value.
std::optional<std::string> DefaultOf(const schema::Column& column) {
  switch (column.default_value.kind) {
    case schema::ColumnDefault::Kind::kNone:
      return std::nullopt;
    case schema::ColumnDefault::Kind::kEmptyArray:
      return "[]";
    case schema::ColumnDefault::Kind::kEmptyObject:
      return "{}";
    default:
      return column.default_value.value;
  }
}

bool IsStructured(const schema::Column& column) {
  return column.type == ColumnType::kJsonb || store::IsArrayType(column.type);
}

// Whitespace goes from both ends, so "  Ann \n" becomes "Ann"; text of only spaces becomes empty.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The text columns' trimming and lower-casing, as the catalogue states them.
void Normalise(const schema::Table& table, Row& row) {
  for (const schema::Column& column : table.columns) {
    if (!column.trim && !column.lowercase) continue;
    const auto& value = row.Get(column.name);
    if (!value) continue;
    // Trimming runs before lower-casing, so with both set "  Ann " is stored as "ann"; a null cell
    // stays null.
    std::string text = column.trim ? Trimmed(*value) : *value;
    if (column.lowercase) text = Lower(text);
    row.Set(column.name, std::move(text));
  }
}

// Every value of a listed column is one of its list (each element, for an array); a value
// outside breaks the column's check, as the database words it.
ApiStatus CheckListedValues(const schema::Table& table, const Row& row) {
  for (const schema::Column& column : table.columns) {
    if (column.one_of.empty()) continue;
    const auto& cell = row.Get(column.name);
    if (!cell) continue;
    std::vector<std::string> values;
    if (store::IsArrayType(column.type)) {
      const auto array = store::ArrayValue(*cell);
      // An array cell that does not parse yields no elements and passes; a non-string element is
      // checked as the empty string, which fails unless "" is listed.
      for (const auto& element : array ? array->get_array() : boost::json::array()) {
        values.push_back(element.is_string() ? std::string(element.get_string()) : "");
      }
    } else {
      values.push_back(*cell);
    }
    for (const auto& value : values) {
      if (std::find(column.one_of.begin(), column.one_of.end(), value) == column.one_of.end()) {
        // The first value outside its list stops the check with code 23514, worded for that
        // column's check constraint.
        return ApiError{"23514",
                        "new row for relation \"" + table.name + "\" violates check constraint \"" +
                            schema::ColumnCheckName(table, column) + "\"",
                        std::nullopt, std::nullopt};
      }
    }
  }
  return Done{};
}

}  // namespace

bool WriteHooks::IsServiceColumn(const schema::Table& table, std::string_view column) {
  const schema::Column* found = table.FindColumn(column);
  return found != nullptr && found->service;
}

void WriteHooks::Stamp(const schema::Table& table, Row& row, bool insert) {
  // One clock reading serves both columns, so an inserted row's created_at equals its updated_at;
  // only columns the table has are stamped.
  const std::string now = store::FormatTimestampMillis(clock_.NowMillis());
  if (table.FindColumn("updated_at") != nullptr) row.Set("updated_at", now);
  if (insert && table.FindColumn("created_at") != nullptr) row.Set("created_at", now);
}

ApiStatus WriteHooks::BeforeInsert(const schema::Table& table, Row& row) {
  // A missing column takes its default, or no value when it has none; a service column with a
  // default is reset to it, but one without a default keeps what the client sent.
  for (const auto& column : table.columns) {
    // A service column starts at its default, whatever the client sent.
    if (!row.Has(column.name) || (column.service && DefaultOf(column))) {
      row.Set(column.name, DefaultOf(column));
    }
    // A form's null for a list or object that has a default stores the default.
    if (IsStructured(column) && column.not_null && row.IsNull(column.name)) {
      // When the column has no default, the null stays.
      row.Set(column.name, DefaultOf(column));
    }
  }
  // The table needs at least one key column; only a key named "id" that is still null after
  // defaults gets a fresh UUID.
  const std::string& key = table.primary_key.front();
  if (key == "id" && row.IsNull("id")) row.Set("id", store::NewUuid());
  const std::string& owner = table.owner_column;
  // The owner is filled only for a signed-in caller and only when the row gives none.
  if (!owner.empty() && row.IsNull(owner) && hook_context_.access.signed_in()) {
    row.Set(owner, hook_context_.access.caller.user_id);
  }
  // Stamping after the defaults replaces any timestamp default, normalising before the hooks lets
  // them see the stored text, and checking lists last covers values the hooks set; a hook's error
  // returns before that check.
  Stamp(table, row, true);
  Normalise(table, row);
  if (const TableHooks* hooks = registry_.Find(table.name)) {
    RETURN_IF_ERROR(hooks->BeforeInsert(hook_context_, row));
  }
  return CheckListedValues(table, row);
}

ApiStatus WriteHooks::BeforeUpdate(const schema::Table& table, const Row& before, Row& after) {
  for (const auto& column : table.columns) {
    // Service columns take the stored row's value, so a client's change to them is dropped.
    if (column.service) after.Set(column.name, before.Get(column.name));
    if (IsStructured(column) && column.not_null && after.IsNull(column.name)) {
      after.Set(column.name, DefaultOf(column));
    }
  }
  Stamp(table, after, false);
  Normalise(table, after);
  if (const TableHooks* hooks = registry_.Find(table.name)) {
    RETURN_IF_ERROR(hooks->BeforeUpdate(hook_context_, before, after));
  }
  return CheckListedValues(table, after);
}

ApiStatus WriteHooks::BeforeDelete(const schema::Table& table, const Row& before) {
  const TableHooks* hooks = registry_.Find(table.name);
  // A table without hooks needs no work before a delete.
  return hooks != nullptr ? hooks->BeforeDelete(hook_context_, before) : ApiStatus(Done{});
}

void WriteHooks::AfterInsert(const schema::Table& table, const Row& row) {
  if (const TableHooks* hooks = registry_.Find(table.name)) hooks->AfterInsert(hook_context_, row);
}

void WriteHooks::AfterUpdate(const schema::Table& table, const Row& before, const Row& after) {
  if (const TableHooks* hooks = registry_.Find(table.name)) {
    hooks->AfterUpdate(hook_context_, before, after);
  }
}

void WriteHooks::AfterDelete(const schema::Table& table, const Row& before) {
  if (const TableHooks* hooks = registry_.Find(table.name)) {
    hooks->AfterDelete(hook_context_, before);
  }
}

ApiStatus WriteHooks::Finish(RunAt when) {
  // Take gathers statements for every sum the After calls noted through the shared totals; when
  // nothing was noted, nothing runs.
  std::vector<SqlStatement> batch =
      totals_.Take(transaction_.engine(), hook_context_.access, clock_);
  if (batch.empty()) return Done{};
  return RunOrQueue(std::move(batch), when);
}

ApiStatus WriteHooks::RunOrQueue(std::vector<SqlStatement> statements, RunAt when) {
  // kCommit only queues the statements and returns at once; kNow runs them as one batch and
  // returns its error.
  if (when == RunAt::kCommit) {
    transaction_.RunBeforeCommit(std::move(statements));
    return Done{};
  }
  RETURN_IF_ERROR(RunBatch(transaction_, statements));
  return Done{};
}

ApiError WriteHooks::Explain(const schema::Table& table, ApiError error) {
  // Being static, it looks up the default registry, not one given to the constructor; a table
  // without hooks gets its error unchanged.
  const TableHooks* hooks = TableHooksRegistry::Default().Find(table.name);
  return hooks != nullptr ? hooks->Explain(std::move(error)) : error;
}

}  // namespace lumeric::rest
