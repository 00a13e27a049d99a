#include "rest/sql_builder.h"

#include <cctype>
#include <limits>

#include "schema/ddl.h"
#include "store/json_canonical.h"
#include "store/row_sql.h"
#include "store/value_codec.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

bool IsArrayIndex(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

const std::string& PrimaryKey(const schema::Table& table) { return table.primary_key.front(); }

// Renders one statement; row aliases are t0, t1, … in order of use, so nested subqueries never
// shadow an outer row (the rules' own aliases are named differently, see access_rules.cc).
class Renderer {
 public:
  Renderer(db::Engine engine, const AccessPolicies& policies, const AccessContext& context,
           const RowSource& source = std::nullopt)
      : sql_(engine, source ? source->params : std::vector<db::SqlParam>()),
        policies_(policies),
        context_(context),
        source_(source ? &source->text : nullptr) {}

  SqlWriter& sql() { return sql_; }
  std::string NewAlias() {
    // Appending, not `"t" + …`: GCC 12 at -O3 misreads that as an overlapping copy
    // (-Werror=restrict).
    std::string alias = "t";
    alias += std::to_string(next_alias_++);
    return alias;
  }
  SqlStatement Finish() && { return std::move(sql_).Finish(); }

  // The field's value as the caller may see it (masked by projections), JSON path applied.
  void Field(const schema::Table& table, std::string_view alias, const ResolvedField& field) {
    if (field.json_path.empty()) {
      Column(table, alias, *field.column);
      return;
    }
    std::string value = sql_.Capture([&] { Column(table, alias, *field.column); });
    for (size_t i = 0; i < field.json_path.size(); ++i) {
      const JsonPathStep& step = field.json_path[i];
      const bool last = i + 1 == field.json_path.size();
      value = last && step.as_text ? JsonText(value, step.key) : JsonStep(value, step.key);
    }
    sql_ << value;
  }

  // The field's canonical text (what answers carry).
  void FieldText(const schema::Table& table, std::string_view alias, const ResolvedField& field) {
    const std::string value = sql_.Capture([&] { Field(table, alias, field); });
    schema::Column shape = *field.column;
    shape.type = field.type();
    sql_ << schema::SelectExpression(sql_.engine(), shape, value);
  }

  // A column as stored, as canonical text (no projection: for keys and write checks).
  void RawText(std::string_view alias, const schema::Column& column) {
    const std::string value = sql_.Capture([&] { sql_.Column(alias, column.name); });
    sql_ << schema::SelectExpression(sql_.engine(), column, value);
  }

  // `FROM "table" AS alias`, or the row source's statement in its place.
  void From(const schema::Table& table, std::string_view alias) {
    sql_ << " FROM ";
    if (source_ != nullptr) {
      sql_ << "(" << *source_ << ")";
    } else {
      sql_.Name(table.name);
    }
    sql_ << " AS " << alias;
  }

  void Visible(const schema::Table& table, std::string_view alias) {
    if (source_ != nullptr && alias == "t0") {
      sql_ << "TRUE";  // a procedure's rows: it applied its own checks
      return;
    }
    const TablePolicy* policy = policies_.Find(table.name);
    if (policy == nullptr) {
      sql_ << "FALSE";  // no rule, no rows
      return;
    }
    policy->RenderVisible(sql_, context_, alias);
  }

  // Visibility (unless the rows' parents settled it), then the node's filters and its inner
  // embeds, ANDed.
  void Where(const ResolvedNode& node, std::string_view alias, bool filtered,
             bool seen_with_parents = false) {
    if (seen_with_parents) {
      sql_ << "TRUE";
    } else {
      Visible(*node.table, alias);
    }
    if (!filtered) return;
    for (const auto& condition : node.conditions) {
      sql_ << " AND ";
      Condition(node, alias, condition);
    }
    for (const auto& embed : node.embeds) {
      if (!embed.inner) continue;
      sql_ << " AND ";
      Exists(embed, alias);
    }
  }

  // `ORDER BY` of the node's terms, then the primary key so that equal rows keep one order on
  // both engines; nothing when the node has no order.
  void OrderBy(const ResolvedNode& node, std::string_view alias) {
    if (node.order.empty()) return;
    sql_ << " ORDER BY ";
    OrderTerms(node, alias);
  }

  // The terms alone (also the window order of paged embeds); the primary key when none.
  void OrderTerms(const ResolvedNode& node, std::string_view alias) {
    for (const auto& term : node.order) {
      if (term.embed) {
        RelatedValue(node.embeds[*term.embed], alias, term.field);
      } else {
        Field(*node.table, alias, term.field);
      }
      sql_ << (term.descending ? " DESC" : " ASC")
           << (term.nulls_first ? " NULLS FIRST, " : " NULLS LAST, ");
    }
    sql_.Column(alias, PrimaryKey(*node.table)) << " ASC";
  }

  // The cells of a node's select list: its output columns, then the keys its embeds join on
  // (and the primary key when asked).
  SelectLayout Cells(const ResolvedNode& node, std::string_view alias, bool with_primary_key) {
    SelectLayout layout;
    for (const auto& item : node.outputs) {
      const auto* column = std::get_if<OutputColumn>(&item);
      if (column == nullptr) continue;
      if (layout.width > 0) sql_ << ", ";
      FieldText(*node.table, alias, column->field);
      sql_ << " AS c" << std::to_string(layout.width++);
      layout.outputs.push_back(column);
    }
    auto add_key = [&](const std::string& name) {
      if (layout.keys.count(name) != 0) return;
      if (layout.width > 0) sql_ << ", ";
      RawText(alias, *node.table->FindColumn(name));
      sql_ << " AS c" << std::to_string(layout.width);
      layout.keys.emplace(name, layout.width++);
    };
    for (size_t i = 0; i < node.embeds.size(); ++i) {
      add_key(node.embeds[i].relationship.parent_column);
    }
    if (with_primary_key) add_key(PrimaryKey(*node.table));
    if (layout.width == 0) {
      sql_ << "NULL AS c0";  // a select of only filter-only embeds still needs a column
      ++layout.width;
    }
    return layout;
  }

  // `EXISTS (…)`: a visible related row passing the embed's own filters.
  void Exists(const ResolvedEmbed& embed, std::string_view parent_alias) {
    const ResolvedNode& child = embed.child();
    const std::string alias = NewAlias();
    sql_ << "EXISTS (SELECT 1 FROM ";
    sql_.Name(child.table->name) << " AS " << alias << " WHERE ";
    Join(embed, alias, parent_alias);
    sql_ << " AND ";
    Where(child, alias, true);
    sql_ << ")";
  }

  // `child.child_column = parent.parent_column`.
  void Join(const ResolvedEmbed& embed, std::string_view alias, std::string_view parent_alias) {
    sql_.Column(alias, embed.relationship.child_column) << " = ";
    sql_.Column(parent_alias, embed.relationship.parent_column);
  }

 private:
  void Column(const schema::Table& table, std::string_view alias, const schema::Column& column) {
    const TablePolicy* policy = policies_.Find(table.name);
    if (policy == nullptr) {
      sql_.Column(alias, column.name);
      return;
    }
    policy->RenderColumn(sql_, context_, alias, column);
  }

  // `value -> key`: jsonb on PostgreSQL; JSON text on SQLite (the key bound as a JSON path,
  // because SQLite reads a bare label with dots or digits as a path of its own).
  std::string JsonStep(const std::string& value, const std::string& key) {
    if (sql_.postgres()) {
      return "(" + value + " -> " + sql_.Bind(key) + (IsArrayIndex(key) ? "::integer)" : "::text)");
    }
    return "(" + value + " -> " + sql_.Bind(SqlitePath(key)) + ")";
  }

  // `value ->> key` as PostgreSQL's text: SQLite returns numbers and booleans as SQL values
  // and nested values compact, so it is told which text to give for each JSON type.
  std::string JsonText(const std::string& value, const std::string& key) {
    if (sql_.postgres()) {
      return "(" + value + " ->> " + sql_.Bind(key) +
             (IsArrayIndex(key) ? "::integer)" : "::text)");
    }
    const std::string path = sql_.Bind(SqlitePath(key));
    return "(CASE json_type(" + value + ", " + path + ") WHEN 'true' THEN 'true' WHEN 'false' " +
           "THEN 'false' WHEN 'object' THEN lumeric_jsonb(" + value + " -> " + path +
           ") WHEN 'array' THEN lumeric_jsonb(" + value + " -> " + path + ") ELSE CAST(" + value +
           " ->> " + path + " AS TEXT) END)";
  }

  static std::string SqlitePath(const std::string& key) {
    if (IsArrayIndex(key)) return "$[" + key + "]";
    return "$.\"" + key + "\"";
  }

  void Condition(const ResolvedNode& node, std::string_view alias,
                 const ResolvedCondition& condition) {
    if (const auto* filter = std::get_if<ResolvedFilter>(&condition.node)) {
      Filter(*node.table, alias, *filter);
    } else if (const auto* exists = std::get_if<EmbedExists>(&condition.node)) {
      if (!exists->exists) sql_ << "NOT ";
      Exists(node.embeds[exists->embed], alias);
    } else {
      const auto& logic = std::get<ResolvedLogic>(condition.node);
      if (logic.negated) sql_ << "NOT ";
      if (logic.children.empty()) {
        sql_ << (logic.is_or ? "(FALSE)" : "(TRUE)");
        return;
      }
      sql_ << "(";
      for (size_t i = 0; i < logic.children.size(); ++i) {
        if (i > 0) sql_ << (logic.is_or ? " OR " : " AND ");
        Condition(node, alias, logic.children[i]);
      }
      sql_ << ")";
    }
  }

  void Filter(const schema::Table& table, std::string_view alias, const ResolvedFilter& filter) {
    const bool pattern = filter.op == FilterOp::kLike || filter.op == FilterOp::kIlike ||
                         filter.op == FilterOp::kMatch || filter.op == FilterOp::kImatch;
    // Patterns match the text form of any column; everything else compares values.
    const std::string field = sql_.Capture([&] {
      if (pattern) {
        FieldText(table, alias, filter.field);
      } else {
        Field(table, alias, filter.field);
      }
    });
    const ColumnType type = filter.operand_type;
    if (filter.negated) sql_ << "NOT ";
    sql_ << "(";
    switch (filter.op) {
      case FilterOp::kIs: {
        const std::string& value = filter.operands.front();
        sql_ << field
             << (value == "true"    ? " IS TRUE"
                 : value == "false" ? " IS FALSE"
                                    : " IS NULL");
        break;
      }
      case FilterOp::kIn:
        sql_.InList(field, type, filter.operands);
        break;
      case FilterOp::kContains:
      case FilterOp::kContainedBy:
      case FilterOp::kOverlaps:
        Containment(filter.op, field, type, filter.operands.front());
        break;
      default:
        if (filter.quantifier == Quantifier::kNone) {
          const std::string operand =
              sql_.Capture([&] { sql_.TypedParam(type, filter.operands.front()); });
          Compare(filter.op, field, type, operand);
        } else {
          Quantified(filter, field, type);
        }
    }
    sql_ << ")";
  }

  // `field <op> operand`, both already SQL of `type`.
  void Compare(FilterOp op, const std::string& field, ColumnType type, const std::string& operand) {
    // SQLite keeps jsonb as text; both sides are brought to jsonb's one text form first.
    const bool json_text = !sql_.postgres() && type == ColumnType::kJsonb;
    const std::string left = json_text ? "lumeric_jsonb(" + field + ")" : field;
    switch (op) {
      case FilterOp::kEq:
        sql_ << left << " = " << operand;
        return;
      case FilterOp::kNeq:
        sql_ << left << " <> " << operand;
        return;
      case FilterOp::kGt:
        sql_ << left << " > " << operand;
        return;
      case FilterOp::kGte:
        sql_ << left << " >= " << operand;
        return;
      case FilterOp::kLt:
        sql_ << left << " < " << operand;
        return;
      case FilterOp::kLte:
        sql_ << left << " <= " << operand;
        return;
      case FilterOp::kIsDistinct:
        sql_ << left << (sql_.postgres() ? " IS DISTINCT FROM " : " IS NOT ") << operand;
        return;
      case FilterOp::kLike:
        sql_ << field << " LIKE " << operand << " ESCAPE '\\'";
        return;
      case FilterOp::kIlike:
        if (sql_.postgres()) {
          sql_ << field << " ILIKE " << operand << " ESCAPE '\\'";
        } else {
          sql_ << "lower(" << field << ") LIKE lower(" << operand << ") ESCAPE '\\'";
        }
        return;
      case FilterOp::kMatch:
      case FilterOp::kImatch: {
        const bool insensitive = op == FilterOp::kImatch;
        if (sql_.postgres()) {
          sql_ << field << (insensitive ? " ~* " : " ~ ") << operand;
        } else {
          sql_ << "lumeric_regexp(" << operand << ", " << field << (insensitive ? ", 1)" : ", 0)");
        }
        return;
      }
      default:
        sql_ << "FALSE";  // the resolver admits no other operator here
    }
  }

  // `op(any)` / `op(all)` over a list bound as one JSON array; null stays unknown so that
  // `not.` keeps PostgreSQL's three-valued meaning.
  void Quantified(const ResolvedFilter& filter, const std::string& field, ColumnType type) {
    const bool all = filter.quantifier == Quantifier::kAll;
    const std::string list = sql_.Bind(store::JsonStringArray(filter.operands));
    const std::string element = schema::ParamExpression(sql_.engine(), type, "q.value");
    sql_ << "CASE WHEN " << field << " IS NULL THEN NULL ELSE " << (all ? "NOT " : "")
         << "EXISTS (SELECT 1 FROM ";
    if (sql_.postgres()) {
      sql_ << "jsonb_array_elements_text(" << list << "::jsonb) AS q(value)";
    } else {
      sql_ << "json_each(" << list << ") AS q";
    }
    sql_ << " WHERE " << (all ? "NOT (" : "(");
    Compare(filter.op, field, type, element);
    sql_ << ")) END";
  }

  // cs / cd / ov: arrays and jsonb (jsonb has no overlap; the resolver refuses it).
  void Containment(FilterOp op, const std::string& field, ColumnType type,
                   const std::string& operand) {
    if (sql_.postgres()) {
      const std::string value = sql_.Capture([&] { sql_.TypedParam(type, operand); });
      sql_ << field
           << (op == FilterOp::kContains      ? " @> "
               : op == FilterOp::kContainedBy ? " <@ "
                                              : " && ")
           << value;
      return;
    }
    const std::string value = sql_.Bind(operand);
    if (type == ColumnType::kJsonb) {
      sql_ << (op == FilterOp::kContains ? "lumeric_json_contains(" + field + ", " + value + ")"
                                         : "lumeric_json_contains(" + value + ", " + field + ")");
      return;
    }
    // Arrays are stored as JSON arrays; null stays unknown as in PostgreSQL.
    sql_ << "CASE WHEN " << field << " IS NULL THEN NULL ELSE ";
    if (op == FilterOp::kContains) {
      sql_ << "NOT EXISTS (SELECT 1 FROM json_each(" << value << ") AS q WHERE q.value NOT IN "
           << "(SELECT value FROM json_each(" << field << ")))";
    } else if (op == FilterOp::kContainedBy) {
      sql_ << "NOT EXISTS (SELECT 1 FROM json_each(" << field << ") AS q WHERE q.value NOT IN "
           << "(SELECT value FROM json_each(" << value << ")))";
    } else {
      sql_ << "EXISTS (SELECT 1 FROM json_each(" << field << ") AS q WHERE q.value IN "
           << "(SELECT value FROM json_each(" << value << ")))";
    }
    sql_ << " END";
  }

  // `(SELECT child.column FROM child WHERE <join> AND <visible>)`: a to-one embed's value to
  // order the parents by.
  void RelatedValue(const ResolvedEmbed& embed, std::string_view parent_alias,
                    const ResolvedField& field) {
    const schema::Table& child = *embed.child().table;
    const std::string alias = NewAlias();
    sql_ << "(SELECT ";
    Field(child, alias, field);
    sql_ << " FROM ";
    sql_.Name(child.name) << " AS " << alias << " WHERE ";
    Join(embed, alias, parent_alias);
    sql_ << " AND ";
    Visible(child, alias);
    sql_ << ")";
  }

  SqlWriter sql_;
  const AccessPolicies& policies_;
  const AccessContext& context_;
  const std::string* source_;
  int next_alias_ = 0;
};

// Every column of `table` as stored, as canonical text, in catalogue order.
SelectLayout RawColumns(Renderer& renderer, const schema::Table& table, std::string_view alias) {
  SelectLayout layout;
  for (const auto& column : table.columns) {
    if (layout.width > 0) renderer.sql() << ", ";
    renderer.RawText(alias, column);
    layout.keys.emplace(column.name, layout.width++);
  }
  return layout;
}

void Lock(SqlWriter& sql) {
  if (sql.postgres()) sql << " FOR UPDATE";
}

}  // namespace

RenderedSelect SqlBuilder::Top(const ResolvedNode& node, const TopOptions& options,
                               const RowSource& source) const {
  Renderer renderer(engine_, policies_, context_, source);
  SqlWriter& sql = renderer.sql();
  const std::string alias = renderer.NewAlias();
  sql << "SELECT ";
  SelectLayout layout = renderer.Cells(node, alias, options.with_primary_key);
  renderer.From(*node.table, alias);
  sql << " WHERE ";
  renderer.Where(node, alias, options.filtered);
  if (options.keys) {
    const schema::Column& key = *node.table->FindColumn(PrimaryKey(*node.table));
    sql << " AND ";
    const std::string lhs = sql.Capture([&] { sql.Column(alias, key.name); });
    sql.InList(lhs, key.type, *options.keys);
  }
  renderer.OrderBy(node, alias);
  if (options.paged && (node.limit || node.offset)) {
    if (node.limit) {
      sql << " LIMIT ";
      sql.Param(*node.limit);
    } else if (!sql.postgres()) {
      sql << " LIMIT -1";  // SQLite has no OFFSET without LIMIT
    }
    if (node.offset) {
      sql << " OFFSET ";
      sql.Param(*node.offset);
    }
  }
  return {std::move(renderer).Finish(), std::move(layout)};
}

SqlStatement SqlBuilder::Count(const ResolvedNode& node, const RowSource& source) const {
  Renderer renderer(engine_, policies_, context_, source);
  SqlWriter& sql = renderer.sql();
  const std::string alias = renderer.NewAlias();
  sql << "SELECT COUNT(*)";
  renderer.From(*node.table, alias);
  sql << " WHERE ";
  renderer.Where(node, alias, true);
  return std::move(renderer).Finish();
}

bool SqlBuilder::SeenWithParents(const ResolvedEmbed& embed) const {
  const Relationship& relationship = embed.relationship;
  const TablePolicy* child = policies_.Find(relationship.child->name);
  const TablePolicy* parent = policies_.Find(relationship.parent->name);
  return child != nullptr && parent != nullptr && relationship.parent_column == "id" &&
         child->SeenWithParent(*parent, relationship.child_column, context_);
}

RenderedSelect SqlBuilder::Children(const ResolvedEmbed& embed,
                                    const std::vector<std::string>& parent_keys,
                                    bool parents_seen) const {
  Renderer renderer(engine_, policies_, context_);
  SqlWriter& sql = renderer.sql();
  const ResolvedNode& child = embed.child();
  const std::string alias = renderer.NewAlias();
  const schema::Column& join = *child.table->FindColumn(embed.relationship.child_column);
  const bool paged = !embed.relationship.to_one() && (child.limit || child.offset);

  sql << "SELECT ";
  if (paged) sql << "q.* FROM (SELECT ";
  SelectLayout layout = renderer.Cells(child, alias, false);
  sql << ", ";
  renderer.RawText(alias, join);
  sql << " AS c" << std::to_string(layout.width);
  layout.group = layout.width++;
  if (paged) {
    sql << ", ROW_NUMBER() OVER (PARTITION BY ";
    sql.Column(alias, join.name) << " ORDER BY ";
    renderer.OrderTerms(child, alias);
    sql << ") AS rn";
  }
  sql << " FROM ";
  sql.Name(child.table->name) << " AS " << alias << " WHERE ";
  const std::string lhs = sql.Capture([&] { sql.Column(alias, join.name); });
  sql.InList(lhs, join.type, parent_keys);
  sql << " AND ";
  // A book tree's sections would each look up their chapter's book again.
  renderer.Where(child, alias, true, parents_seen && SeenWithParents(embed));
  if (!paged) {
    renderer.OrderBy(child, alias);
    return {std::move(renderer).Finish(), std::move(layout)};
  }
  // Row numbers count from 1 within each parent.
  const int64_t offset = child.offset.value_or(0);
  sql << ") AS q WHERE q.rn > ";
  sql.Param(offset);
  if (child.limit && *child.limit <= std::numeric_limits<int64_t>::max() - offset) {
    sql << " AND q.rn <= ";
    sql.Param(offset + *child.limit);
  }
  sql << " ORDER BY q.rn";
  // `q.*` also returns rn, after the cells; the layout ignores it.
  return {std::move(renderer).Finish(), std::move(layout)};
}

RenderedSelect SqlBuilder::Targets(const ResolvedNode& node) const {
  Renderer renderer(engine_, policies_, context_);
  SqlWriter& sql = renderer.sql();
  const std::string alias = renderer.NewAlias();
  sql << "SELECT ";
  SelectLayout layout = RawColumns(renderer, *node.table, alias);
  layout.standing = layout.width;
  if (const TablePolicy* policy = policies_.Find(node.table->name)) {
    layout.width += policy->RenderStanding(sql, context_, alias);
  }
  sql << " FROM ";
  sql.Name(node.table->name) << " AS " << alias << " WHERE ";
  renderer.Where(node, alias, true);
  Lock(sql);
  return {std::move(renderer).Finish(), std::move(layout)};
}

RenderedSelect SqlBuilder::Existing(const schema::Table& table,
                                    const std::vector<std::string>& columns,
                                    const std::vector<std::string>& values) const {
  Renderer renderer(engine_, policies_, context_);
  SqlWriter& sql = renderer.sql();
  const std::string alias = renderer.NewAlias();
  sql << "SELECT ";
  SelectLayout layout = RawColumns(renderer, table, alias);
  sql << " FROM ";
  sql.Name(table.name) << " AS " << alias << " WHERE ";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql << " AND ";
    sql.Column(alias, columns[i]) << " = ";
    sql.TypedParam(table.FindColumn(columns[i])->type, values[i]);
  }
  Lock(sql);
  return {std::move(renderer).Finish(), std::move(layout)};
}

SqlStatement SqlBuilder::Insert(const schema::Table& table, const std::vector<std::string>& columns,
                                const Row& row,
                                const std::optional<std::vector<std::string>>& conflict) const {
  SqlWriter sql(engine_);
  store::WriteInsert(sql, table, columns, row);
  if (conflict) {
    sql << " ON CONFLICT (";
    for (size_t i = 0; i < conflict->size(); ++i) {
      if (i > 0) sql << ", ";
      sql.Name((*conflict)[i]);
    }
    sql << ")";
    // A partial unique index is named by its predicate too.
    for (const auto& key : table.unique_keys) {
      if (key.columns == *conflict && !key.where.empty()) sql << " WHERE " << key.where;
    }
    const schema::Column& pk = *table.FindColumn(PrimaryKey(table));
    sql << " DO NOTHING RETURNING "
        << schema::SelectExpression(engine_, pk, schema::QuoteIdentifier(pk.name));
  }
  return std::move(sql).Finish();
}

SqlStatement SqlBuilder::Update(const schema::Table& table, const std::vector<std::string>& columns,
                                const Row& row, const std::string& key) const {
  SqlWriter sql(engine_);
  store::WriteUpdate(sql, table, columns, row, key);
  return std::move(sql).Finish();
}

SqlStatement SqlBuilder::Delete(const schema::Table& table,
                                const std::vector<std::string>& keys) const {
  SqlWriter sql(engine_);
  const schema::Column& pk = *table.FindColumn(PrimaryKey(table));
  sql << "DELETE FROM ";
  sql.Name(table.name) << " WHERE ";
  sql.InList(schema::QuoteIdentifier(pk.name), pk.type, keys);
  return std::move(sql).Finish();
}

}  // namespace lumeric::rest
