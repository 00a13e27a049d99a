#include "store/sql_writer.h"

#include "schema/ddl.h"
#include "store/json_canonical.h"
#include "store/value_codec.h"

namespace lumeric::store {

SqlWriter& SqlWriter::Name(std::string_view name) {
  text_ += schema::QuoteIdentifier(name);
  return *this;
}

SqlWriter& SqlWriter::Column(std::string_view alias, std::string_view column) {
  text_ += alias;
  text_ += '.';
  return Name(column);
}

std::string SqlWriter::Bind(db::SqlParam value) {
  params_.push_back(std::move(value));
  return db::Placeholder(engine_, static_cast<int>(params_.size()));
}

SqlWriter& SqlWriter::Param(db::SqlParam value) {
  text_ += Bind(std::move(value));
  return *this;
}

SqlWriter& SqlWriter::TypedParam(schema::ColumnType type, const std::string& canonical_text) {
  text_ += schema::ParamExpression(engine_, type, Bind(canonical_text));
  return *this;
}

SqlWriter& SqlWriter::TypedParam(schema::ColumnType type,
                                 const std::optional<std::string>& canonical_text) {
  if (canonical_text) return TypedParam(type, *canonical_text);
  text_ += schema::ParamExpression(engine_, type, Bind(nullptr));
  return *this;
}

SqlWriter& SqlWriter::SharedParam(const std::string& key, schema::ColumnType type,
                                  const std::string& canonical_text) {
  auto found = shared_.find(key);
  if (found == shared_.end()) {
    found =
        shared_.emplace(key, schema::ParamExpression(engine_, type, Bind(canonical_text))).first;
  }
  text_ += found->second;
  return *this;
}

SqlWriter& SqlWriter::InList(std::string_view lhs, schema::ColumnType type,
                             const std::vector<std::string>& values) {
  if (values.size() == 1) {
    // The usual case (one save's chapter, part, book), which an engine plans as a key look-up.
    text_ += lhs;
    text_ += " = ";
    return TypedParam(type, values.front());
  }
  const std::string placeholder = Bind(JsonStringArray(values));
  text_ += lhs;
  if (postgres()) {
    // Each element is cast inside the subquery: a cast of the whole array would stand in the
    // filter, and PostgreSQL evaluates it again for every row it scans.
    text_ += " = ANY(ARRAY(SELECT jsonb_array_elements_text(" + placeholder + "::jsonb)::";
    text_ += schema::PostgresType(type);
    text_ += "))";
  } else {
    text_ += " IN (SELECT " + schema::ParamExpression(engine_, type, "value") + " FROM json_each(" +
             placeholder + "))";
  }
  return *this;
}

SqlStatement SqlWriter::Finish() && { return {std::move(text_), std::move(params_)}; }

}  // namespace lumeric::store
