/*
 * Checks DecideAccess against a table of cases covering all five buckets. Each case names a
 * bucket, an operation, a signed-in or anonymous caller, a path and the expected decision. Each
 * path is first split by ObjectPathSegments, so every path here must be one it accepts. The checks
 * cover own and foreign folders, root-level files, world-map book folders and the showcase and
 * administration paths.
 */
#include "storage/buckets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/object_path.h"

namespace lumeric::storage {
namespace {

using Kind = AccessDecision::Kind;

// Canonical lowercase uuids, so kBook as a middle world-map segment passes IsCanonicalUuid.
const std::string kMe = "11111111-1111-4111-8111-111111111111";
const std::string kOther = "22222222-2222-4222-8222-222222222222";
const std::string kBook = "33333333-3333-4333-8333-333333333333";

// The signed-in caller of every non-anonymous case; anonymous cases use a default-constructed
// Caller instead.
Caller Me() {
  Caller caller;
  caller.role = Caller::Role::kAuthenticated;
  caller.user_id = kMe;
  return caller;
}

struct Case {
  std::string name;
  std::string bucket;
  Operation operation;
  bool anonymous;
  std::string path;
  AccessDecision expected;
};

TEST(BucketsTest, DecidesWhoMayWriteAndDeleteWhere) {
  const AccessDecision allow{Kind::kAllow};
  const AccessDecision deny{Kind::kDeny};
  const AccessDecision if_admin{Kind::kIfAdmin};
  // Only planner decisions carry a book_id, and it must be kBook, taken from the path's middle
  // segment.
  const AccessDecision if_planner{Kind::kIfPlanner, kBook};
  const Operation write = Operation::kWrite;
  const Operation remove = Operation::kDelete;
  // "kMe + x" shows that the folder must equal the user id exactly, not merely start with it. The
  // co-planner delete expects if_planner where the same write is denied, because for world maps
  // only writes require the caller's own folder. A foreign showcase image falls through to
  // if_admin rather than deny.
  const std::vector<Case> cases = {
      {"avatar in own folder", "avatars", write, false, kMe + "/1700000000000.jpg", allow},
      {"avatar in another's folder", "avatars", write, false, kOther + "/1.jpg", deny},
      {"avatar at the bucket root", "avatars", write, false, "1.jpg", deny},
      {"a folder named like the caller but longer", "avatars", write, false, kMe + "x/1.jpg", deny},
      {"anonymous avatar", "avatars", write, true, kMe + "/1.jpg", deny},
      {"delete own avatar", "avatars", remove, false, kMe + "/1.jpg", allow},
      {"delete another's avatar", "avatars", remove, false, kOther + "/1.jpg", deny},
      {"planner image, any entity segment", "planner-images", write, false,
       kMe + "/undefined/temp-1/2.jpg", allow},
      {"planner image of another", "planner-images", remove, false, kOther + "/work/b/1.jpg", deny},
      {"world map in own folder of a book", "world-maps", write, false,
       kMe + "/" + kBook + "/1.png", if_planner},
      {"world map in another's folder", "world-maps", write, false, kOther + "/" + kBook + "/1.png",
       deny},
      {"world map without a book", "world-maps", write, false, kMe + "/1.png", deny},
      {"world map under a folder that is no book id", "world-maps", write, false,
       kMe + "/not-a-book/1.png", deny},
      {"world map one level too deep", "world-maps", write, false, kMe + "/" + kBook + "/x/1.png",
       deny},
      {"delete own world map", "world-maps", remove, false, kMe + "/" + kBook + "/1.png", allow},
      {"delete a co-planner's world map", "world-maps", remove, false,
       kOther + "/" + kBook + "/1.png", if_planner},
      {"delete another's file outside a book", "world-maps", remove, false, kOther + "/1.png",
       deny},
      {"author-site editor image", "bylane-media", write, false,
       "bylane-media/" + kMe + "/featured-1.png", allow},
      {"author photo", "bylane-media", write, false, kMe + "/author/temp-1/2.png", allow},
      {"author-site image of another", "bylane-media", write, false,
       "bylane-media/" + kOther + "/1.png", deny},
      {"author-site folder without a file", "bylane-media", write, false, "bylane-media/" + kMe,
       deny},
      {"showcase image", "marketing-assets", write, false, "bylane-uploads/" + kMe + "/1-abc.png",
       allow},
      {"showcase image of another", "marketing-assets", write, false,
       "bylane-uploads/" + kOther + "/1-abc.png", if_admin},
      {"administration image", "marketing-assets", write, false, "hero/banner.png", if_admin},
      {"anonymous showcase image", "marketing-assets", write, true,
       "bylane-uploads/" + kMe + "/1.png", deny},
  };
  // The ASSERTs stop the test at the first unknown bucket or unparsable path. Each message carries
  // the case name so a failure points to its row.
  for (const Case& c : cases) {
    const Bucket* bucket = FindBucket(c.bucket);
    ASSERT_NE(bucket, nullptr) << c.name;
    auto segments = ObjectPathSegments(c.path);
    ASSERT_TRUE(segments.ok()) << c.name;
    const AccessDecision decision =
        DecideAccess(*bucket, c.operation, c.anonymous ? Caller{} : Me(), *segments);
    // The defaulted == compares both kind and book_id, so a planner decision naming the wrong book
    // also fails.
    EXPECT_EQ(decision, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::storage
