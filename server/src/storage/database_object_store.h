// Objects as rows of the internal table `storage_objects` (bytes as base64 text), for PostgreSQL
// deployments: every server process on one database sees the same objects, and a create that
// races another for a path loses on the table's unique key. Works on either engine.
#pragma once

#include "db/database.h"
#include "storage/object_store.h"

namespace lumeric::storage {

class DatabaseObjectStore final : public ObjectStore {
 public:
  // `database` must outlive the store and be migrated to a schema that has `storage_objects`.
  explicit DatabaseObjectStore(db::Database& database);

  Status Put(std::string_view bucket, std::string_view path, const StoredObject& object,
             WriteMode mode) override;
  Result<StoredObject> Get(std::string_view bucket, std::string_view path) override;
  Result<std::optional<ObjectInfo>> Remove(std::string_view bucket, std::string_view path) override;

 private:
  db::Database& database_;
};

}  // namespace lumeric::storage
