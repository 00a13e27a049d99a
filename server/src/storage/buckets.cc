#include "storage/buckets.h"

#include <algorithm>
#include <iterator>

#include "db/pg_scalar_text.h"

namespace lumeric::storage {

namespace {

constexpr size_t kMebibyte = size_t{1024} * 1024;

// The client checks `5 × 1024 × 1024` bytes where the catalogue says 5 MB, so that is the limit:
// a file the client lets through is never refused here.
constexpr Bucket kBuckets[] = {
    {"avatars", 5 * kMebibyte},          {"planner-images", 5 * kMebibyte},
    {"world-maps", 10 * kMebibyte},      {"bylane-media", 5 * kMebibyte},
    {"marketing-assets", 5 * kMebibyte},
};

using Segments = std::vector<std::string>;

AccessDecision Allow() { return {AccessDecision::Kind::kAllow}; }
AccessDecision Deny() { return {AccessDecision::Kind::kDeny}; }
AccessDecision IfPlanner(std::string book_id) {
  return {AccessDecision::Kind::kIfPlanner, std::move(book_id)};
}

bool IsCanonicalUuid(const std::string& text) {
  auto canonical = db::pg::CanonicalUuid(text);
  return canonical.ok() && *canonical == text;
}

// `<uid>/…` with at least one segment below the caller's folder.
bool InOwnFolder(const Segments& segments, const std::string& uid, size_t depth = 0) {
  return segments.size() >= depth + 2 && segments[depth] == uid;
}

AccessDecision WorldMaps(Operation operation, const std::string& uid, const Segments& segments) {
  // `<uid>/<bookId>/<file>`: the folder of the planner who uploaded it, inside the book's.
  const bool book_shaped = segments.size() == 3 && IsCanonicalUuid(segments[1]);
  if (operation == Operation::kWrite) {
    return book_shaped && segments[0] == uid ? IfPlanner(segments[1]) : Deny();
  }
  // A co-author replacing the owner's map removes the owner's object (OD-38).
  if (InOwnFolder(segments, uid)) return Allow();
  return book_shaped ? IfPlanner(segments[1]) : Deny();
}

}  // namespace

const Bucket* FindBucket(std::string_view id) {
  auto found = std::find_if(std::begin(kBuckets), std::end(kBuckets),
                            [&](const Bucket& bucket) { return bucket.id == id; });
  return found == std::end(kBuckets) ? nullptr : found;
}

AccessDecision DecideAccess(const Bucket& bucket, Operation operation, const Caller& caller,
                            const Segments& segments) {
  if (!caller.signed_in() || caller.user_id.empty()) return Deny();
  const std::string& uid = caller.user_id;
  if (bucket.id == "world-maps") return WorldMaps(operation, uid, segments);
  if (bucket.id == "bylane-media") {
    const bool editor_images = !segments.empty() && segments[0] == "bylane-media";
    return InOwnFolder(segments, uid, editor_images ? 1 : 0) ? Allow() : Deny();
  }
  if (bucket.id == "marketing-assets") {
    const bool showcase = !segments.empty() && segments[0] == "bylane-uploads";
    if (showcase && InOwnFolder(segments, uid, 1)) return Allow();
    return {AccessDecision::Kind::kIfAdmin};
  }
  return InOwnFolder(segments, uid) ? Allow() : Deny();  // avatars, planner-images
}

}  // namespace lumeric::storage
