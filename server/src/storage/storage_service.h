// File storage as the client uses it, on plain values: uploads under the bucket rules (own
// folder, size limit, raster images only, no overwrite unless asked), public reads and removals.
// Owns the order of the checks and the database look-ups the rules need (planners of a book,
// administrators); not HTTP (storage_endpoint.h) nor where bytes live (object_store.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "auth/caller.h"
#include "common/clock.h"
#include "db/database.h"
#include "storage/buckets.h"
#include "storage/object_store.h"
#include "storage/storage_error.h"

namespace lumeric::storage {

struct UploadRequest {
  Caller caller;
  std::string bucket;
  std::string path;  // percent-decoded, relative to the bucket
  WriteMode mode = WriteMode::kCreate;
  std::string_view bytes;
  int64_t cache_max_age_seconds = 3600;
};

struct UploadResult {
  std::string id;
  std::string key;  // `<bucket>/<path>`
};

struct RemovedObject {
  std::string path;
  ObjectInfo info;
};

inline constexpr size_t kMaxPathsPerRemove = 1000;

class StorageService {
 public:
  // All three must outlive the service.
  StorageService(db::Database& database, ObjectStore& objects, const Clock& clock);

  // Stores the bytes of `request`. Errors, checked in this order: kBucketNotFound,
  // kInvalidPath, kAccessDenied (the bucket's rule), kTooLarge, kUnsupportedType (not PNG,
  // JPEG, WebP or GIF by content, whatever type was declared), kAlreadyExists (create mode),
  // kInternal. The stored type is the one read from the bytes.
  Result<UploadResult, StorageError> Upload(const UploadRequest& request);

  // The object at `bucket`/`path`; every bucket is public for reading. Errors: kBucketNotFound,
  // kInvalidPath, kObjectNotFound, kInternal.
  Result<StoredObject, StorageError> Read(std::string_view bucket, std::string_view path);

  // Removes those of `paths` that exist and that `caller` may delete; the others, malformed
  // paths included, are left out of the answer without an error, as row-level rules filter
  // rows. Errors: kBucketNotFound, kInvalidRequest for more than kMaxPathsPerRemove paths,
  // kInternal.
  Result<std::vector<RemovedObject>, StorageError> Remove(const Caller& caller,
                                                          std::string_view bucket,
                                                          const std::vector<std::string>& paths);

 private:
  // Whether `decision` admits `caller`, looking up planners and administrators as needed.
  Result<bool, StorageError> Admits(const AccessDecision& decision, const Caller& caller);

  db::Database& database_;
  ObjectStore& objects_;
  const Clock& clock_;
};

}  // namespace lumeric::storage
