// Relationships between exposed tables, read from the catalogue's foreign keys: to-one when the
// embedding table holds the key, to-many when the embedded table does. Picks the one a request
// names (by table, with an optional hint: constraint name or key column). Knows nothing of SQL,
// access rules or requests beyond the names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/api_error.h"
#include "common/status.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

struct Relationship {
  enum class Cardinality { kToOne, kToMany };
  Cardinality cardinality = Cardinality::kToOne;
  const schema::Table* parent = nullptr;  // the table the embedding starts from
  const schema::Table* child = nullptr;   // the embedded table
  const schema::ForeignKey* foreign_key = nullptr;
  // The join: parent.parent_column = child.child_column.
  std::string parent_column;
  std::string child_column;

  bool to_one() const { return cardinality == Cardinality::kToOne; }
};

// The relationship for embedding `target` under `parent`. `hint` narrows the candidates to the
// foreign key with that constraint name or column. Errors: PGRST200 when the target is not an
// exposed table or no foreign key links the two (with a hint: none matches it); PGRST201 when
// several do (the details list them, the hint says how to choose).
Result<Relationship, ApiError> FindRelationship(const schema::Catalogue& catalogue,
                                                const schema::Table& parent,
                                                std::string_view target,
                                                const std::optional<std::string>& hint);

// The PGRST200 error of FindRelationship, for callers that refuse a relationship it found.
ApiError NoRelationship(std::string_view parent, std::string_view target,
                        const std::optional<std::string>& hint);

}  // namespace lumeric::rest
