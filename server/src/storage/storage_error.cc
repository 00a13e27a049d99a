/*
 * Maps each StorageErrorCode to an HTTP status, an error name and a message through one table. The
 * status and the body are both looked up in it, so they cannot disagree. A row with no fixed
 * message uses the error's own detail instead, and a code with no row falls back to the last row.
 */
#include "storage/storage_error.h"

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>
#include <string_view>

namespace lumeric::storage {

namespace {

struct ErrorRow {
  StorageErrorCode code;
  int status;
  std::string_view name;
  // Detail-driven rows carry request-specific text, such as the multipart parser's message.
  std::string_view message;  // empty: the error's detail
};

// The messages of the first rows are matched by the client; keep them word for word.
constexpr ErrorRow kErrors[] = {
    {StorageErrorCode::kAccessDenied, 403, "Unauthorized",
     "new row violates row-level security policy"},
    {StorageErrorCode::kBucketNotFound, 404, "Bucket not found", "Bucket not found"},
    {StorageErrorCode::kObjectNotFound, 404, "not_found", "Object not found"},
    {StorageErrorCode::kAlreadyExists, 409, "Duplicate", "The resource already exists"},
    {StorageErrorCode::kTooLarge, 413, "Payload too large",
     "The object exceeded the maximum allowed size"},
    {StorageErrorCode::kUnsupportedType, 415, "invalid_mime_type",
     "Only PNG, JPEG, WebP and GIF images are accepted"},
    {StorageErrorCode::kUnauthenticated, 401, "Unauthorized", ""},
    {StorageErrorCode::kInvalidPath, 400, "InvalidKey", ""},
    {StorageErrorCode::kInvalidRequest, 400, "InvalidRequest", ""},
    {StorageErrorCode::kUnsupportedRoute, 404, "not_found", "This storage call is not offered"},
    {StorageErrorCode::kInternal, 500, "internal", "Internal storage error"},
};

const ErrorRow& RowFor(StorageErrorCode code) {
  for (const ErrorRow& row : kErrors) {
    // A linear search is used; the first row with the code wins.
    if (row.code == code) return row;
  }
  // A code with no row is answered as the last row, so kInternal must stay last to give a 500.
  return kErrors[std::size(kErrors) - 1];
}

}  // namespace

int HttpStatusForStorageError(const StorageError& error) { return RowFor(error.code).status; }

std::string StorageErrorBody(const StorageError& error) {
  const ErrorRow& row = RowFor(error.code);
  return boost::json::serialize(boost::json::object{
      {"statusCode", std::to_string(row.status)},
      {"error", row.name},
      {"message", row.message.empty() ? std::string_view(error.detail) : row.message},
  });
}

}  // namespace lumeric::storage
