// The five storage buckets, their size limits and who may write or delete where: writes only
// under the caller's own folder, world maps by the book's planners, administration images by
// administrators. Pure rules over a path's segments; looking up planners and administrators in
// the database is the storage service's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "auth/caller.h"

namespace lumeric::storage {

struct Bucket {
  std::string_view id;
  size_t max_object_bytes;
};

// The bucket named `id`, or nullptr when there is none.
const Bucket* FindBucket(std::string_view id);

enum class Operation { kWrite, kDelete };

// Whether a caller may write or delete a path, or what remains to be looked up.
struct AccessDecision {
  enum class Kind {
    kAllow,
    kDeny,
    kIfAdmin,    // when the caller is an administrator
    kIfPlanner,  // when the caller owns or co-writes `book_id`
  };
  Kind kind = Kind::kDeny;
  std::string book_id{};

  bool operator==(const AccessDecision&) const = default;
};

// The rule of `bucket` for `caller` doing `operation` on the path made of `segments` (already
// checked by ObjectPathSegments). Anonymous callers are always denied.
AccessDecision DecideAccess(const Bucket& bucket, Operation operation, const Caller& caller,
                            const std::vector<std::string>& segments);

}  // namespace lumeric::storage
