// `/storage/v1/*` as the client library calls it: which call a method and path are, the upload
// body (multipart or raw), `x-upsert`, cache lifetimes, the removal list, and the answers (or an
// error through storage_error.h). The HTTP edge hands it a StorageCall and writes the reply; the
// rules themselves are the service's.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth/caller.h"
#include "storage/storage_service.h"

namespace lumeric::storage {

struct StorageCall {
  std::string method{};
  std::string path{};          // percent-decoded, after `/storage/v1/`
  std::string encoded_path{};  // the request's path as sent, still percent-encoded
  std::string query{};         // raw, without `?`
  std::string content_type{};  // header values, empty when absent
  std::string upsert{};        // `x-upsert`
  std::string cache_control{};
  std::string_view body{};  // must outlive Handle
  Caller caller{};
};

struct StorageReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};
  std::string body{};
  std::string log_note{};  // why a 5xx happened, for the server log; never sent
};

class StorageEndpoint {
 public:
  // `service` must outlive the endpoint.
  explicit StorageEndpoint(StorageService& service);

  // The answer to `call`. Blocking (database and file work): call it from a worker thread.
  StorageReply Handle(const StorageCall& call) const;

  // The reply for `error`, for failures found before a call reaches the endpoint (a refused
  // bearer token).
  static StorageReply ErrorReply(const StorageError& error);

 private:
  StorageReply Upload(const StorageCall& call, std::string bucket, std::string path) const;
  StorageReply Read(const StorageCall& call, std::string_view bucket, std::string_view path) const;
  StorageReply Remove(const StorageCall& call, std::string_view bucket) const;

  StorageService& service_;
};

}  // namespace lumeric::storage
