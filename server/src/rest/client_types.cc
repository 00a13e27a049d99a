/*
 * Writes a TypeScript declaration module describing the REST surface from the schema catalogue and
 * the procedure list. Each exposed table gets Row, Insert and Update shapes and a Relationships
 * list, each procedure gets its Args and Returns, and Views, Enums and CompositeTypes are written
 * as empty. Tables, columns, foreign keys and procedures are each sorted by name, so the same
 * catalogue gives the same text whatever order it declares things in. Small helpers decide per
 * column the TypeScript type and whether an insert may omit it, and per foreign key whether it is
 * one-to-one.
 */
#include "rest/client_types.h"

#include <algorithm>
#include <string_view>

namespace lumeric::rest {
namespace {

using schema::Column;
using schema::ColumnType;
using schema::Table;

// Any value outside the listed cases falls through to "unknown".
std::string_view TypeScriptType(ColumnType type) {
  switch (type) {
    case ColumnType::kUuid:
    case ColumnType::kText:
    case ColumnType::kTimestamptz:
    case ColumnType::kDate:
      return "string";
    case ColumnType::kInteger:
    case ColumnType::kNumeric:
      return "number";
    case ColumnType::kBoolean:
      return "boolean";
    case ColumnType::kJsonb:
      return "Json";
    case ColumnType::kTextArray:
    case ColumnType::kUuidArray:
      return "string[]";
  }
  return "unknown";
}

// A client may leave the column out of an insert: the database or the service fills it.
bool InsertMayOmit(const Table& table, const Column& column) {
  // A column is required on insert only when it is not null, has no default, is not service-filled
  // and is not the owner column. The "id" column may be omitted only when it is the whole primary
  // key: with key {"id"} it may, with key {"book_id","id"} it may not unless another clause
  // applies.
  return !column.not_null || column.default_value.kind != schema::ColumnDefault::Kind::kNone ||
         column.service || column.name == table.owner_column ||
         (table.primary_key == std::vector<std::string>{"id"} && column.name == "id");
}

// The foreign key's columns are a key of their own table: at most one row refers to each.
bool IsOneToOne(const Table& table, const schema::ForeignKey& key) {
  // Only an exact single-column key counts. Partial unique keys (with a where clause) and
  // expression keys are ignored, since a partial key leaves rows outside its predicate
  // unconstrained.
  const std::vector<std::string> columns = {key.column};
  if (table.primary_key == columns) return true;
  return std::any_of(table.unique_keys.begin(), table.unique_keys.end(), [&](const auto& unique) {
    return unique.where.empty() && unique.expressions.empty() && unique.columns == columns;
  });
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Pointers into the table's columns, sorted by name so each shape lists fields alphabetically;
// they stay valid only as long as the table does.
std::vector<const Column*> ByName(const Table& table) {
  std::vector<const Column*> columns;
  for (const Column& column : table.columns) columns.push_back(&column);
  std::sort(columns.begin(), columns.end(),
            [](const Column* a, const Column* b) { return a->name < b->name; });
  return columns;
}

// The order must match kNames in AppendShape, which indexes it by this enum's value.
enum class Shape { kRow, kInsert, kUpdate };

void AppendShape(const Table& table, Shape shape, std::string& out) {
  static constexpr std::string_view kNames[] = {"Row", "Insert", "Update"};
  out += "        ";
  out += kNames[static_cast<int>(shape)];
  out += ": {\n";
  for (const Column* column : ByName(table)) {
    // Update makes every field optional, Insert only those InsertMayOmit allows, and Row none.
    // Nullability is added separately, so a nullable text column in Insert renders as `name?:
    // string | null;`.
    const bool optional = shape == Shape::kUpdate ||
                          (shape == Shape::kInsert && InsertMayOmit(table, *column));
    out += "          " + column->name + (optional ? "?: " : ": ");
    out += TypeScriptType(column->type);
    if (!column->not_null) out += " | null";
    out += ";\n";
  }
  out += "        };\n";
}

void AppendRelationships(const Table& table, const schema::Catalogue& catalogue,
                         std::string& out) {
  // Keys to tables that are missing from the catalogue or not exposed are dropped, since those
  // tables get no entry under Tables.
  std::vector<const schema::ForeignKey*> keys;
  for (const auto& key : table.foreign_keys) {
    const Table* referenced = catalogue.FindTable(key.ref_table);
    if (referenced != nullptr && referenced->exposed) keys.push_back(&key);
  }
  if (keys.empty()) {
    out += "        Relationships: [];\n";
    return;
  }
  std::sort(keys.begin(), keys.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
  out += "        Relationships: [\n";
  for (const auto* key : keys) {
    out += "          {\n";
    out += "            foreignKeyName: " + Quoted(key->name) + ";\n";
    out += "            columns: [" + Quoted(key->column) + "];\n";
    out += std::string("            isOneToOne: ") + (IsOneToOne(table, *key) ? "true" : "false") +
           ";\n";
    out += "            referencedRelation: " + Quoted(key->ref_table) + ";\n";
    out += "            referencedColumns: [" + Quoted(key->ref_column) + "];\n";
    out += "          },\n";
  }
  out += "        ];\n";
}

void AppendTables(const schema::Catalogue& catalogue, std::string& out) {
  std::vector<const Table*> tables;
  for (const Table& table : catalogue.tables()) {
    if (table.exposed) tables.push_back(&table);
  }
  std::sort(tables.begin(), tables.end(),
            [](const Table* a, const Table* b) { return a->name < b->name; });
  out += "    Tables: {\n";
  for (const Table* table : tables) {
    out += "      " + table->name + ": {\n";
    AppendShape(*table, Shape::kRow, out);
    AppendShape(*table, Shape::kInsert, out);
    AppendShape(*table, Shape::kUpdate, out);
    AppendRelationships(*table, catalogue, out);
    out += "      };\n";
  }
  out += "    };\n";
}

std::string_view ReturnsType(ProcedureResult::Kind kind) {
  switch (kind) {
    case ProcedureResult::Kind::kVoid:
      return "undefined";
    case ProcedureResult::Kind::kJson:
      return "Json";
    case ProcedureResult::Kind::kRows:
      return "Json[]";
  }
  return "unknown";
}

// Taken by value so sorting by name leaves the caller's vector in its own order.
void AppendFunctions(std::vector<const Procedure*> procedures, std::string& out) {
  std::sort(procedures.begin(), procedures.end(),
            [](const Procedure* a, const Procedure* b) { return a->name < b->name; });
  out += "    Functions: {\n";
  for (const Procedure* procedure : procedures) {
    out += "      " + procedure->name + ": {\n";
    // A procedure without arguments gets `Args: never`; otherwise each argument is optional
    // exactly when it is not required.
    if (procedure->arguments.empty()) {
      out += "        Args: never;\n";
    } else {
      out += "        Args: {\n";
      for (const ProcedureArgument& argument : procedure->arguments) {
        out += "          " + argument.name + (argument.required ? ": " : "?: ");
        out += TypeScriptType(argument.type);
        out += ";\n";
      }
      out += "        };\n";
    }
    out += "        Returns: ";
    out += ReturnsType(procedure->returns);
    out += ";\n      };\n";
  }
  out += "    };\n";
}

// The text of an empty section, an object type that admits no keys, reused for Views, Enums and
// CompositeTypes.
constexpr std::string_view kNone = "{\n      [_ in never]: never;\n    };\n";

}  // namespace

// Sections are written in a fixed order: the header and Json type, Tables, Views, Functions, Enums
// and CompositeTypes. Then come the Tables, TablesInsert and TablesUpdate aliases, which pick a
// table's Row, Insert or Update shape by its name.
std::string ClientTypes(const schema::Catalogue& catalogue,
                        const std::vector<Procedure>& procedures) {
  std::string out =
      "// Written by `lumeric-server --print-client-types` from the server's catalogue: change the\n"
      "// catalogue and write this file again, never by hand.\n"
      "export type Json = string | number | boolean | null | { [key: string]: Json | undefined } | "
      "Json[];\n"
      "\n"
      "export type Database = {\n"
      "  public: {\n";
  AppendTables(catalogue, out);
  out += "    Views: ";
  out += kNone;
  // Pointers into the caller's procedures let AppendFunctions sort them without copying each
  // Procedure; they are used only within this call.
  std::vector<const Procedure*> listed;
  for (const Procedure& procedure : procedures) listed.push_back(&procedure);
  AppendFunctions(std::move(listed), out);
  out += "    Enums: ";
  out += kNone;
  out += "    CompositeTypes: ";
  out += kNone;
  out +=
      "  };\n"
      "};\n"
      "\n"
      "type PublicTables = Database['public']['Tables'];\n"
      "export type Tables<T extends keyof PublicTables> = PublicTables[T]['Row'];\n"
      "export type TablesInsert<T extends keyof PublicTables> = PublicTables[T]['Insert'];\n"
      "export type TablesUpdate<T extends keyof PublicTables> = PublicTables[T]['Update'];\n";
  return out;
}

}  // namespace lumeric::rest
