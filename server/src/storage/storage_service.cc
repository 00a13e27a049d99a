/*
 * Runs file-storage uploads, reads and removals against a bucket's rules. Each method finds the
 * bucket with FindBucket and splits the path with ObjectPathSegments. Writes and deletes then ask
 * DecideAccess for a decision, and Admits settles it, querying the database only when the decision
 * depends on the caller's roles or book membership. Bytes go to and come from the ObjectStore,
 * keyed by the bucket's id and the path as given. Each new object gets a store::NewUuid id and a
 * time from the injected clock.
 */
#include "storage/storage_service.h"

#include "storage/image_type.h"
#include "storage/object_path.h"
#include "store/ids.h"
#include "store/sql_writer.h"

namespace lumeric::storage {

namespace {

StorageError Error(StorageErrorCode code, std::string detail = {}) {
  return {code, std::move(detail)};
}

StorageError Internal(const Status& status) {
  return Error(StorageErrorCode::kInternal, status.message());
}

}  // namespace

StorageService::StorageService(db::Database& database, ObjectStore& objects, const Clock& clock)
    : database_(database), objects_(objects), clock_(clock) {}

Result<bool, StorageError> StorageService::Admits(const AccessDecision& decision,
                                                  const Caller& caller) {
  using Kind = AccessDecision::Kind;
  // Fixed decisions need no query. Only the remaining kinds reach the database, and every kind
  // other than allow, deny and admin takes the book branch below.
  if (decision.kind == Kind::kAllow || decision.kind == Kind::kDeny) {
    return decision.kind == Kind::kAllow;
  }
  using schema::ColumnType;
  store::SqlWriter sql(database_.engine());
  if (decision.kind == Kind::kIfAdmin) {
    sql << "SELECT 1 FROM user_roles WHERE user_id = ";
    sql.TypedParam(ColumnType::kUuid, caller.user_id) << " AND role = 'admin'";
  } else {
    // PLANNER: the book's owner or a co-author (data-model.md, access vocabulary).
    const std::string book =
        sql.Capture([&] { sql.TypedParam(ColumnType::kUuid, decision.book_id); });
    // The book and user placeholders are captured once and written twice below. Each value is
    // bound a single time although both halves of the UNION ALL compare against it.
    const std::string user =
        sql.Capture([&] { sql.TypedParam(ColumnType::kUuid, caller.user_id); });
    // A row from either branch admits the caller: the book's own row with the caller as owner, or
    // a co-author row.
    sql << "SELECT 1 FROM books WHERE id = " << book << " AND user_id = " << user
        << " UNION ALL SELECT 1 FROM book_collaborators WHERE book_id = " << book
        << " AND user_id = " << user << " AND role = 'co_author'";
  }
  const store::SqlStatement statement = std::move(sql).Finish();
  Result<bool, StorageError> admitted = false;
  // A failed query stores its error in admitted before returning false. The error therefore comes
  // back whether or not InTransaction also reports the abandoned transaction as a failure.
  auto done = database_.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
    auto rows = tx.Execute(statement.text, statement.params);
    if (!rows.ok()) {
      admitted = Error(StorageErrorCode::kInternal, rows.error().message);
      return false;
    }
    admitted = !rows->rows.empty();
    return true;
  });
  if (!done.ok()) return Error(StorageErrorCode::kInternal, done.error().message);
  return admitted;
}

Result<UploadResult, StorageError> StorageService::Upload(const UploadRequest& request) {
  const Bucket* bucket = FindBucket(request.bucket);
  if (bucket == nullptr) return Error(StorageErrorCode::kBucketNotFound);
  auto segments = ObjectPathSegments(request.path);
  if (!segments.ok()) return Error(StorageErrorCode::kInvalidPath, segments.error().message());
  // Access is decided before size and type. A caller without write rights gets kAccessDenied even
  // for oversized or non-image bytes, and the bytes are not inspected for them.
  auto admitted =
      Admits(DecideAccess(*bucket, Operation::kWrite, request.caller, *segments), request.caller);
  if (!admitted.ok()) return admitted.error();
  if (!*admitted) return Error(StorageErrorCode::kAccessDenied);
  if (request.bytes.size() > bucket->max_object_bytes) return Error(StorageErrorCode::kTooLarge);
  // The stored content type comes only from the bytes' signature; nothing in the request declares
  // it.
  const std::optional<std::string_view> type = SniffRasterImageType(request.bytes);
  if (!type) return Error(StorageErrorCode::kUnsupportedType);

  StoredObject object{.info = {.id = store::NewUuid(),
                               .owner_id = request.caller.user_id,
                               .content_type = std::string(*type),
                               .cache_max_age_seconds = request.cache_max_age_seconds,
                               .created_at_millis = clock_.NowMillis()},
                      .bytes = std::string(request.bytes)};
  // The store decides from request.mode whether an existing object blocks the write. Only its
  // kAlreadyExists keeps its own code; any other failure becomes kInternal.
  const Status stored = objects_.Put(bucket->id, request.path, object, request.mode);
  if (stored.code() == StatusCode::kAlreadyExists) return Error(StorageErrorCode::kAlreadyExists);
  if (!stored.ok()) return Internal(stored);
  // The key joins the request's bucket name and path, so bucket avatars and path u1/a.png give
  // avatars/u1/a.png.
  return UploadResult{.id = object.info.id, .key = request.bucket + "/" + request.path};
}

Result<StoredObject, StorageError> StorageService::Read(std::string_view bucket_id,
                                                        std::string_view path) {
  const Bucket* bucket = FindBucket(bucket_id);
  if (bucket == nullptr) return Error(StorageErrorCode::kBucketNotFound);
  auto segments = ObjectPathSegments(path);
  if (!segments.ok()) return Error(StorageErrorCode::kInvalidPath, segments.error().message());
  // Reads skip the access decision, but the path is still validated first, so a malformed path
  // answers kInvalidPath rather than a store miss.
  Result<StoredObject> object = objects_.Get(bucket->id, path);
  if (object.ok()) return std::move(object).value();
  if (object.error().code() == StatusCode::kNotFound) {
    return Error(StorageErrorCode::kObjectNotFound);
  }
  return Internal(object.error());
}

Result<std::vector<RemovedObject>, StorageError> StorageService::Remove(
    const Caller& caller, std::string_view bucket_id, const std::vector<std::string>& paths) {
  const Bucket* bucket = FindBucket(bucket_id);
  if (bucket == nullptr) return Error(StorageErrorCode::kBucketNotFound);
  // The count is checked before any path is looked at, so 1001 paths are refused with nothing
  // removed.
  if (paths.size() > kMaxPathsPerRemove) {
    return Error(StorageErrorCode::kInvalidRequest,
                 "at most " + std::to_string(kMaxPathsPerRemove) + " paths per call");
  }
  std::vector<RemovedObject> removed;
  for (const std::string& path : paths) {
    auto segments = ObjectPathSegments(path);
    // Malformed and forbidden paths are skipped silently. A database or store failure ends the
    // whole call, and objects removed by earlier iterations stay removed.
    if (!segments.ok()) continue;
    auto admitted = Admits(DecideAccess(*bucket, Operation::kDelete, caller, *segments), caller);
    if (!admitted.ok()) return admitted.error();
    if (!*admitted) continue;
    Result<std::optional<ObjectInfo>> gone = objects_.Remove(bucket->id, path);
    if (!gone.ok()) return Internal(gone.error());
    // Only paths the store reports as actually removed appear, each with the info the store
    // returned for it.
    if (*gone) removed.push_back({path, std::move(**gone)});
  }
  return removed;
}

}  // namespace lumeric::storage
