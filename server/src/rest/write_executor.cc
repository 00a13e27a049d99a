#include "rest/write_executor.h"

#include <algorithm>
#include <boost/json.hpp>
#include <map>

#include "rest/db_errors.h"
#include "rest/resolver.h"
#include "rest/select_executor.h"
#include "rest/write_hooks.h"
#include "store/json_canonical.h"
#include "store/value_codec.h"

namespace lumeric::rest {
namespace {

ApiError InvalidBody(std::string details) {
  return {"PGRST102", "Empty or invalid json", std::move(details), std::nullopt};
}

ApiError UnknownColumn(const schema::Table& table, std::string_view column) {
  return {"PGRST204",
          "Could not find the '" + std::string(column) + "' column of '" + table.name +
              "' in the schema cache",
          std::nullopt, std::nullopt};
}

// The body's objects: one object, or an array of objects.
Result<std::vector<const boost::json::object*>, ApiError> Objects(const boost::json::value& body,
                                                                  bool array_allowed) {
  std::vector<const boost::json::object*> objects;
  if (body.is_object()) {
    objects.push_back(&body.get_object());
    return objects;
  }
  if (!array_allowed || !body.is_array()) {
    return InvalidBody(array_allowed ? "Expected a JSON object or an array of objects"
                                     : "Expected a JSON object");
  }
  for (const auto& element : body.get_array()) {
    if (!element.is_object()) return InvalidBody("Expected an array of JSON objects");
    objects.push_back(&element.get_object());
  }
  return objects;
}

// One object's values for `columns`, canonical; a column the object lacks is null when
// `missing_is_null`, absent (its default) otherwise.
Result<Row, ApiError> RowOf(const boost::json::object& object,
                            const std::vector<const schema::Column*>& columns,
                            bool missing_is_null) {
  Row row;
  for (const schema::Column* column : columns) {
    const auto* value = object.if_contains(column->name);
    if (value == nullptr) {
      if (missing_is_null) row.Set(column->name, std::nullopt);
      continue;
    }
    if (value->is_null()) {
      row.Set(column->name, std::nullopt);
      continue;
    }
    ASSIGN_OR_RETURN(auto canonical, store::CanonicalFromJson(column->type, *value));
    row.Set(column->name, std::move(canonical));
  }
  return row;
}

// The columns a write names: `columns=` when given (its entries must exist; other keys are
// ignored), else every key of every object (each must exist), in order of appearance.
Result<std::vector<const schema::Column*>, ApiError> WrittenColumns(
    const schema::Table& table, const std::optional<std::vector<std::string>>& listed,
    const std::vector<const boost::json::object*>& objects) {
  std::vector<const schema::Column*> columns;
  auto add = [&](std::string_view name) -> std::optional<ApiError> {
    const schema::Column* column = table.FindColumn(name);
    if (column == nullptr) return UnknownColumn(table, name);
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
      columns.push_back(column);
    }
    return std::nullopt;
  };
  if (listed) {
    for (const auto& name : *listed) {
      if (auto error = add(name)) return *error;
    }
    return columns;
  }
  for (const auto* object : objects) {
    for (const auto& member : *object) {
      if (auto error = add(member.key())) return *error;
    }
  }
  return columns;
}

// The conflict target of an upsert: `on_conflict` or the primary key, which must be the columns
// of the primary key or of a unique key (in any order); returned in the key's own order.
Result<std::vector<std::string>, ApiError> ConflictTarget(
    const schema::Table& table, const std::optional<std::vector<std::string>>& on_conflict) {
  const std::vector<std::string> wanted = on_conflict ? *on_conflict : table.primary_key;
  for (const auto& name : wanted) {
    RETURN_IF_ERROR(ResolveColumn(table, name));
  }
  auto same = [&](const std::vector<std::string>& key) {
    return key.size() == wanted.size() &&
           std::is_permutation(key.begin(), key.end(), wanted.begin());
  };
  if (same(table.primary_key)) return table.primary_key;
  for (const auto& key : table.unique_keys) {
    if (key.expressions.empty() && same(key.columns)) return key.columns;
  }
  return ApiError{"42P10",
                  "there is no unique or exclusion constraint matching the ON CONFLICT "
                  "columns",
                  std::nullopt, std::nullopt};
}

// The rows of `keys` as the answer shows them, in the order of `keys`; a row the caller may not
// read is not shown.
Result<std::vector<JsonObject>, ApiError> Represent(const SelectExecutor& reader,
                                                    const ResolvedNode& node,
                                                    const std::vector<std::string>& keys) {
  ASSIGN_OR_RETURN(
      auto shown,
      reader.Run(node, {.paged = false, .filtered = false, .with_primary_key = true, .keys = keys},
                 false));
  std::map<std::string, size_t> position;
  for (size_t i = 0; i < shown.keys.size(); ++i) position.emplace(shown.keys[i], i);
  std::vector<JsonObject> rows;
  for (const auto& key : keys) {
    const auto found = position.find(key);
    if (found != position.end()) rows.push_back(shown.rows[found->second]);
  }
  return rows;
}

Row RowFromCells(const SelectLayout& layout, const std::vector<std::optional<std::string>>& cells) {
  Row row;
  for (const auto& [name, cell] : layout.keys) row.Set(name, cells[cell]);
  return row;
}

// One write request's work: rows checked, hooked and written, their keys kept in order.
class Writer {
 public:
  Writer(db::Transaction& transaction, const SqlBuilder& builder, const TablePolicy& policy,
         const AccessContext& context, const Clock& clock, const schema::Table& table)
      : transaction_(transaction),
        builder_(builder),
        policy_(policy),
        lookups_(transaction, context),
        hooks_(transaction, context, clock),
        table_(table) {}

  std::vector<std::string>& keys() { return keys_; }
  WriteHooks& hooks() { return hooks_; }
  // A row the write targets (from SqlBuilder::Targets); the policy keeps what it read with the
  // row for the row's checks.
  Row Target(const SelectLayout& layout, const std::vector<std::optional<std::string>>& cells) {
    Row row = RowFromCells(layout, cells);
    policy_.KnowStanding(lookups_, row,
                         {cells.begin() + static_cast<std::ptrdiff_t>(layout.standing),
                          cells.begin() + static_cast<std::ptrdiff_t>(layout.width)});
    return row;
  }

  Result<bool, ApiError> Insert(const Row& sent) {
    Row row = sent;
    RETURN_IF_ERROR(hooks_.BeforeInsert(table_, row));
    RETURN_IF_ERROR(policy_.CheckInsert(lookups_, row));
    RETURN_IF_ERROR(Execute(builder_.Insert(table_, ColumnNames(), row, std::nullopt)));
    return Inserted(row);
  }

  // Insert, or with a stored row holding the same conflict key: update it with the sent
  // columns (merge) or leave it (ignore).
  Result<bool, ApiError> Upsert(const Row& sent, const std::vector<std::string>& target,
                                bool merge) {
    Row row = sent;
    RETURN_IF_ERROR(hooks_.BeforeInsert(table_, row));
    // A concurrent insert may win between the look-up and ours; then the row is looked up again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      ASSIGN_OR_RETURN(auto existing, Existing(row, target));
      if (existing) {
        if (!merge) return false;
        return Update(*existing, sent, WriteHooks::RunAt::kNow);
      }
      RETURN_IF_ERROR(policy_.CheckInsert(lookups_, row));
      ASSIGN_OR_RETURN(auto written, Execute(builder_.Insert(table_, ColumnNames(), row, target)));
      if (!written.rows.empty()) return Inserted(row);
    }
    return false;
  }

  // Turns the stored `before` into `before` with `patch` applied, if the rule allows.
  Result<bool, ApiError> Update(const Row& before, const Row& patch, WriteHooks::RunAt when) {
    Row after = before;
    for (const auto& [column, value] : patch.cells()) after.Set(column, value);
    RETURN_IF_ERROR(hooks_.BeforeUpdate(table_, before, after));
    std::vector<std::string> changed;
    std::vector<std::string> set;
    for (const auto& column : table_.columns) {
      const bool sent = patch.Has(column.name);
      if (sent && !WriteHooks::IsServiceColumn(table_, column.name) &&
          !store::SameValue(column.type, before.Get(column.name), after.Get(column.name))) {
        changed.push_back(column.name);
      }
      if (sent || before.Get(column.name) != after.Get(column.name)) set.push_back(column.name);
    }
    RETURN_IF_ERROR(policy_.CheckUpdate(lookups_, before, after, changed));
    const std::string key(before.Text(table_.primary_key.front()));
    if (!set.empty()) {
      auto written = hooks_.RunOrQueue({builder_.Update(table_, set, after, key)}, when);
      if (!written.ok()) return WriteHooks::Explain(table_, written.error());
    }
    hooks_.AfterUpdate(table_, before, after);
    keys_.push_back(key);
    return true;
  }

  Result<bool, ApiError> CheckDelete(const Row& before) {
    RETURN_IF_ERROR(policy_.CheckDelete(lookups_, before));
    RETURN_IF_ERROR(hooks_.BeforeDelete(table_, before));
    keys_.emplace_back(before.Text(table_.primary_key.front()));
    return true;
  }

  Result<db::SqlRows, ApiError> Execute(const SqlStatement& statement) {
    auto rows = Run(transaction_, statement);
    if (!rows.ok()) return WriteHooks::Explain(table_, rows.error());
    return rows;
  }

 private:
  Result<bool, ApiError> Inserted(const Row& row) {
    hooks_.AfterInsert(table_, row);
    keys_.emplace_back(row.Text(table_.primary_key.front()));
    return true;
  }

  // The stored row an upsert of `row` collides with (a null in the key collides with nothing).
  Result<std::optional<Row>, ApiError> Existing(const Row& row,
                                                const std::vector<std::string>& target) {
    std::vector<std::string> values;
    for (const auto& column : target) {
      const auto& value = row.Get(column);
      if (!value) return std::optional<Row>();
      values.push_back(*value);
    }
    RenderedSelect rendered = builder_.Existing(table_, target, values);
    ASSIGN_OR_RETURN(auto rows, Execute(rendered.statement));
    if (rows.rows.empty()) return std::optional<Row>();
    return std::optional<Row>(RowFromCells(rendered.layout, rows.rows.front()));
  }

  std::vector<std::string> ColumnNames() const {
    std::vector<std::string> names;
    for (const auto& column : table_.columns) names.push_back(column.name);
    return names;
  }

  db::Transaction& transaction_;
  const SqlBuilder& builder_;
  const TablePolicy& policy_;
  AccessLookups lookups_;
  WriteHooks hooks_;
  const schema::Table& table_;
  std::vector<std::string> keys_;
};

}  // namespace

Result<WriteBody, ApiError> ReadWriteBody(WriteKind kind, const schema::Table& table,
                                          const QueryRequest& query, const Preferences& prefer,
                                          std::string_view text) {
  WriteBody body;
  if (kind == WriteKind::kDelete) return body;
  const auto json = store::ParseJson(text);
  if (!json) return InvalidBody("The request body is not valid JSON");
  const bool insert = kind == WriteKind::kInsert;
  ASSIGN_OR_RETURN(auto objects, Objects(*json, insert));
  ASSIGN_OR_RETURN(auto columns,
                   WrittenColumns(table, insert ? query.columns : std::nullopt, objects));
  if (insert && prefer.resolution != Resolution::kNone) {
    ASSIGN_OR_RETURN(auto conflict, ConflictTarget(table, query.on_conflict));
    body.conflict_target = std::move(conflict);
  }
  // A bulk insert fills the columns an object lacks with null, unless asked for defaults.
  const bool missing_is_null = insert && json->is_array() && !prefer.missing_default;
  for (const auto* object : objects) {
    ASSIGN_OR_RETURN(auto row, RowOf(*object, columns, missing_is_null));
    body.rows.push_back(std::move(row));
    if (!insert) break;  // an update applies one object
  }
  return body;
}

std::optional<RenderedSelect> TargetsOf(const SqlBuilder& builder, WriteKind kind,
                                        const ResolvedNode& node) {
  if (kind == WriteKind::kInsert) return std::nullopt;
  return builder.Targets(node);
}

Result<WriteOutcome, ApiError> WriteExecutor::Run(const WriteRequest& request) const {
  const schema::Table& table = *request.node.table;
  const TablePolicy* policy = policies_.Find(table.name);
  if (policy == nullptr) return TableRefused(table.name);
  Writer writer(transaction_, builder_, *policy, context_, clock_, table);
  SelectExecutor reader(transaction_, builder_, strip_nulls_);
  const bool represent = request.prefer.return_kind == ReturnKind::kRepresentation;
  // The last statements may wait for the COMMIT unless the answer reads the rows back or the
  // transaction will not commit (a rolled-back write still reports what its statements refuse).
  const auto last_statements =
      (represent && request.kind != WriteKind::kDelete) || request.prefer.rollback
          ? WriteHooks::RunAt::kNow
          : WriteHooks::RunAt::kCommit;
  WriteOutcome outcome;

  if (request.kind == WriteKind::kInsert) {
    const bool upsert = request.prefer.resolution != Resolution::kNone;
    for (const Row& row : request.body.rows) {
      RETURN_IF_ERROR(upsert
                          ? writer.Upsert(row, request.body.conflict_target,
                                          request.prefer.resolution == Resolution::kMergeDuplicates)
                          : writer.Insert(row));
    }
  } else if (request.kind == WriteKind::kUpdate) {
    const RenderedSelect& targets = request.targets.value();
    ASSIGN_OR_RETURN(auto rows, writer.Execute(targets.statement));
    // One row (a section save) may go with the COMMIT; with more, each row's rule may read what
    // the rows before it changed.
    const auto when = rows.rows.size() == 1 ? last_statements : WriteHooks::RunAt::kNow;
    for (const auto& cells : rows.rows) {
      RETURN_IF_ERROR(
          writer.Update(writer.Target(targets.layout, cells), request.body.rows.front(), when));
    }
  } else {
    const RenderedSelect& targets = request.targets.value();
    ASSIGN_OR_RETURN(auto rows, writer.Execute(targets.statement));
    std::vector<Row> befores;
    for (const auto& cells : rows.rows) {
      befores.push_back(writer.Target(targets.layout, cells));
      RETURN_IF_ERROR(writer.CheckDelete(befores.back()));
    }
    if (!writer.keys().empty()) {
      // The answer shows the rows as they were.
      if (represent) {
        ASSIGN_OR_RETURN(auto shown, Represent(reader, request.node, writer.keys()));
        outcome.rows = std::move(shown);
      }
      RETURN_IF_ERROR(writer.Execute(builder_.Delete(table, writer.keys())));
      for (const Row& before : befores) writer.hooks().AfterDelete(table, before);
    }
  }

  RETURN_IF_ERROR(writer.hooks().Finish(last_statements));
  outcome.affected = static_cast<int64_t>(writer.keys().size());
  if (represent && request.kind != WriteKind::kDelete && !writer.keys().empty()) {
    ASSIGN_OR_RETURN(auto shown, Represent(reader, request.node, writer.keys()));
    outcome.rows = std::move(shown);
  }
  return outcome;
}

}  // namespace lumeric::rest
