/*
 * Runs table-driven checks of FindRelationship against the current catalogue. Each result becomes
 * "to-one <constraint>" or "to-many <constraint>", or the error code on failure, and is compared
 * with the expected string. A separate ambiguous self-join case then checks that the details and
 * hint name the self-referencing constraint.
 */
#include "rest/relationships.h"

#include <gtest/gtest.h>

namespace lumeric::rest {
namespace {

TEST(RelationshipsTest, FollowsForeignKeysBothWaysAndNamesAmbiguity) {
  struct Case {
    std::string name;
    std::string parent;
    std::string target;
    std::optional<std::string> hint;
    std::string expected;  // "<to-one|to-many> <constraint>" or an error code
  };
  const Case cases[] = {
      {"the embedding table holds the key", "chapters", "books", std::nullopt,
       "to-one chapters_book_id_fkey"},
      {"the embedded table holds the key", "books", "chapters", std::nullopt,
       "to-many chapters_book_id_fkey"},
      {"hint by constraint", "chapters", "parts", "chapters_part_id_fkey",
       "to-one chapters_part_id_fkey"},
      {"hint by key column", "sections", "chapters", "chapter_id",
       "to-one sections_chapter_id_fkey"},
      {"two keys to one table", "comments", "comments", std::nullopt, "PGRST201"},
      {"a hint naming no key", "books", "chapters", "nope", "PGRST200"},
      {"no key between the tables", "parts", "sections", std::nullopt, "PGRST200"},
      {"an internal table", "books", "users", std::nullopt, "PGRST200"},
      {"no such table", "books", "nope", std::nullopt, "PGRST200"},
  };
  const auto& catalogue = schema::Catalogue::Current();
  for (const auto& c : cases) {
    const auto found =
        FindRelationship(catalogue, *catalogue.FindTable(c.parent), c.target, c.hint);
    const std::string got = found.ok() ? std::string(found->to_one() ? "to-one " : "to-many ") +
                                             found->foreign_key->name
                                       : found.error().code;
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // The empty braces pass no hint.
  const auto ambiguous =
      FindRelationship(catalogue, *catalogue.FindTable("comments"), "comments", {});
  // details and hint are optionals dereferenced directly, which relies on PGRST201 always filling
  // both.
  EXPECT_NE(ambiguous.error().details->find("comments_parent_comment_id_fkey"), std::string::npos);
  EXPECT_NE(ambiguous.error().hint->find("comments!comments_parent_comment_id_fkey"),
            std::string::npos);
}

}  // namespace
}  // namespace lumeric::rest
