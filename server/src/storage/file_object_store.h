// Objects as files under the data directory (`DATA/objects`), for the embedded SQLite
// deployment: one file per object, a line of JSON facts followed by the bytes. Owns the file
// layout and atomic replacement; not which paths are allowed.
#pragma once

#include <filesystem>

#include "storage/object_store.h"

namespace lumeric::storage {

// A file is named by the SHA-256 of its path (`<bucket>/<2 hex>/<64 hex>`), so no client text
// ever becomes a file name and paths differing only in case stay apart on any file system. It
// is written to a temporary file, then linked (create) or renamed (replace) into place: readers
// never see half an object and two uploads to one path cannot both win.
class FileObjectStore final : public ObjectStore {
 public:
  // `root` and the folders below it are created as objects arrive; files are owner-only, and
  // the data directory around them is too.
  explicit FileObjectStore(std::filesystem::path root);

  Status Put(std::string_view bucket, std::string_view path, const StoredObject& object,
             WriteMode mode) override;
  Result<StoredObject> Get(std::string_view bucket, std::string_view path) override;
  Result<std::optional<ObjectInfo>> Remove(std::string_view bucket, std::string_view path) override;

 private:
  std::filesystem::path FileFor(std::string_view bucket, std::string_view path) const;

  std::filesystem::path root_;
};

}  // namespace lumeric::storage
