// Where object bytes and their few facts live, behind one interface: files under the data
// directory (SQLite deployments, file_object_store.h) or a table (PostgreSQL, so every server
// process sees the same objects; database_object_store.h). Stores what it is given; bucket
// names, paths and rules are checked before a store is reached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/status.h"

namespace lumeric::storage {

struct ObjectInfo {
  std::string id;        // uuid made at upload
  std::string owner_id;  // the uploader's user id
  std::string content_type;
  int64_t cache_max_age_seconds = 0;
  int64_t size = 0;  // bytes; filled in by the store
  int64_t created_at_millis = 0;
};

struct StoredObject {
  ObjectInfo info;
  std::string bytes;
};

enum class WriteMode {
  kCreate,   // fails when the path holds an object
  kReplace,  // creates or overwrites
};

class ObjectStore {
 public:
  virtual ~ObjectStore() = default;

  // Stores `object` at `bucket`/`path`, all or nothing: a reader sees the old object or the new
  // one whole. kAlreadyExists in kCreate mode when the path holds an object (also when another
  // upload wins a race for it); kInternal when the store fails.
  virtual Status Put(std::string_view bucket, std::string_view path, const StoredObject& object,
                     WriteMode mode) = 0;

  // kNotFound when there is no object; kInternal when the store fails.
  virtual Result<StoredObject> Get(std::string_view bucket, std::string_view path) = 0;

  // Removes the object and returns its facts; nullopt when there was none.
  virtual Result<std::optional<ObjectInfo>> Remove(std::string_view bucket,
                                                   std::string_view path) = 0;
};

}  // namespace lumeric::storage
