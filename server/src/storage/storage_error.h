// The errors of the storage service and the one table that gives each its HTTP status and the
// JSON body the client library reads (`{"statusCode","error","message"}`, the message being what
// the client matches: "new row violates row-level security policy", "Bucket not found", …).
// Handlers never write storage error JSON themselves.
#pragma once

#include <string>

namespace lumeric::storage {

enum class StorageErrorCode {
  kBucketNotFound,
  kObjectNotFound,
  kAlreadyExists,
  kAccessDenied,     // a bucket rule refused the caller
  kUnauthenticated,  // a bearer token that does not verify or has expired
  kTooLarge,
  kUnsupportedType,  // not a PNG, JPEG, WebP or GIF image
  kInvalidPath,
  kInvalidRequest,    // a malformed body or a missing file
  kUnsupportedRoute,  // storage calls this service does not offer
  kInternal,
};

struct StorageError {
  StorageErrorCode code = StorageErrorCode::kInternal;
  // Replaces the table's message where the table has none fixed (request errors); for logs and
  // the answer, never secrets.
  std::string detail{};
};

int HttpStatusForStorageError(const StorageError& error);

// `{"statusCode":"<status>","error":"<name>","message":"<message>"}`.
std::string StorageErrorBody(const StorageError& error);

}  // namespace lumeric::storage
