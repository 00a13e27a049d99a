/*
 * Tests, on each database engine, that the coach's context is read only for scopes the caller may
 * ask from, and that a book far larger than the prompt budget still yields a prompt within it.
 * Each read runs CheckScope and then ReadCoachContext in one read transaction, as a request would.
 * The context is then turned into the system message by CoachPrompt, so the tests measure what the
 * coach would actually be told.
 */
#include "functions/coach_context.h"

#include <gtest/gtest.h>

#include "rest/testing/rest_test.h"

namespace lumeric::functions {
namespace {

using rest::testing::Role;

// Section HTML of `words` words, opening with `first` and closing with `last`.
std::string SectionHtml(const std::string& first, int words, const std::string& last) {
  // Every 120th word closes the paragraph and opens another, so 500 words make five paragraphs.
  // The first and last markers stay at the very ends of the text.
  std::string html = "<p>" + first;
  for (int i = 0; i < words; ++i) html += i % 120 == 119 ? "</p><p>word" : " word";
  return html + " " + last + "</p>";
}

class CoachContextTest : public rest::testing::BookWorldTest {
 protected:
  Result<CoachContext, FunctionError> Read(Role role, const CoachScope& scope) {
    const std::string me = As(world_, role).user_id;
    return db().InTransaction(
        db::TxMode::kRead,
        [&](db::Transaction& tx) -> Result<CoachContext, FunctionError> {
          // A refused scope ends the read with CheckScope's error, so ReadCoachContext only ever
          // sees a checked scope.
          ASSIGN_OR_RETURN(auto checked, CheckScope(tx, me, scope));
          return ReadCoachContext(tx, me, checked, clock().NowMillis());
        },
        [](const db::DbError&) -> Result<CoachContext, FunctionError> {
          // A database failure is reported as 500, which keeps it apart from the 404 of a refused
          // scope in the rights test.
          return FunctionError{500, "database"};
        });
  }
};

// A 150,000-word book never goes whole: what the coach is told stays within the budget, and
// the open section (cut in the middle when it alone is over its share) is always in it.
TEST_P(CoachContextTest, ALongBookIsToldWithinTheBudgetWithTheOpenSectionIn) {
  // 50 chapters of 6 sections of 500 words give the 150,000 words of the test's name. Each " word"
  // is five bytes, so one 500-word section is already about 625 tokens, and the whole book is far
  // beyond the budget.
  constexpr int kChapters = 50;
  constexpr int kSectionsPerChapter = 6;
  constexpr int kWordsPerSection = 500;
  std::string open_section;
  std::string long_section;
  for (int c = 0; c < kChapters; ++c) {
    const std::string chapter =
        InsertAsService("chapters", {{"book_id", world_.book},
                                     {"title", "Chapter " + std::to_string(c + 2)},
                                     {"order_index", std::to_string(c + 1)},
                                     {"purpose", "Purpose of chapter " + std::to_string(c + 2)}});
    for (int s = 0; s < kSectionsPerChapter; ++s) {
      // This one section has 8,000 words, about 10,000 tokens, well over the open section's
      // 3,500-token share, so it is told cut in the middle.
      const bool is_long = c == 30 && s == 2;
      const std::string tag = std::to_string(c) + "-" + std::to_string(s);
      // The START and END markers carry the section's tag, so a search of the prompt shows whose
      // beginning and end were told.
      const std::string html =
          SectionHtml("START" + tag, is_long ? 8000 : kWordsPerSection, "END" + tag);
      // The generated HTML has no double quotes, so it can sit inside the JSON string as it is.
      const std::string id =
          InsertAsService("sections", {{"chapter_id", chapter},
                                       {"title", "Scene " + tag},
                                       {"order_index", std::to_string(s)},
                                       {"content", R"({"html":")" + html + R"("})"}});
      if (c == 25 && s == 3) open_section = id;
      if (is_long) long_section = id;
    }
  }
  InsertAsService("book_characters", {{"book_id", world_.book}, {"name", "Mara Quillon"}});

  // The default budget: 6,000 tokens for the context, of which the open section takes at most
  // 3,500.
  const PromptBudget budget;
  for (const auto& [section, tag] : {std::pair{open_section, std::string("25-3")},
                                     std::pair{long_section, std::string("30-2")}}) {
    SCOPED_TRACE(tag);
    auto context =
        Read(Role::kOwner, {.location = "EDITOR", .book_id = world_.book, .section_id = section});
    ASSERT_TRUE(context.ok()) << context.error().message;
    const std::string system = CoachPrompt(*context, {}, "Is it slow?", budget)[0].content;
    // The persona, the where sentence and the open section's heading are in the system message but
    // not paid from the budget, hence the 400 tokens of slack.
    EXPECT_LE(EstimateTokens(system), budget.context_tokens + 400);
    EXPECT_NE(system.find("START" + tag), std::string::npos);
    EXPECT_NE(system.find("END" + tag), std::string::npos);
    // Chapter purposes and the character must survive the cuts too, not only the open section.
    EXPECT_NE(system.find("Purpose of chapter"), std::string::npos);
    EXPECT_NE(system.find("Mara Quillon"), std::string::npos);
  }
  // The neighbours of a section are told around it: the end of the one before, the start of
  // the one after.
  auto context = Read(Role::kOwner,
                      {.location = "EDITOR", .book_id = world_.book, .section_id = open_section});
  ASSERT_TRUE(context.ok());
  const std::string system = CoachPrompt(*context, {}, "?", budget)[0].content;
  EXPECT_NE(system.find("END25-2"), std::string::npos);
  EXPECT_NE(system.find("START25-4"), std::string::npos);
  EXPECT_EQ(system.find("START25-2"), std::string::npos);
}

TEST_P(CoachContextTest, ScopesAreCheckedAgainstTheCallersRights) {
  const std::string strangers_book =
      InsertAsService("books", {{"user_id", world_.stranger}, {"title", "Elsewhere"}});
  struct Case {
    Role role;
    CoachScope scope;
    bool allowed;
  };
  // A stranger naming only a section is judged on that section's book. A section named together
  // with the stranger's own book is refused because it belongs to another book. A viewer may read
  // from the editor but may not plan.
  const Case cases[] = {
      {Role::kViewer,
       {.location = "EDITOR", .book_id = world_.book, .section_id = world_.section},
       true},
      {Role::kViewer, {.location = "PLANNER", .book_id = world_.book}, false},
      {Role::kCoAuthor, {.location = "PLANNER", .book_id = world_.book}, true},
      {Role::kStranger, {.location = "EDITOR", .book_id = world_.book}, false},
      {Role::kStranger, {.location = "EDITOR", .section_id = world_.section}, false},
      {Role::kStranger,
       {.location = "EDITOR", .book_id = strangers_book, .section_id = world_.section},
       false},
      {Role::kStranger, {.location = "DASHBOARD", .book_id = strangers_book}, true},
      {Role::kStranger, {.location = "DASHBOARD"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rest::testing::RoleName(c.role) + " " + c.scope.location);
    auto context = Read(c.role, c.scope);
    EXPECT_EQ(context.ok(), c.allowed);
    if (!context.ok()) {
      // Every refusal is a 404, so a refused book looks the same as a missing one.
      EXPECT_EQ(context.error().status, 404);
    }
  }
}

// Each test runs once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, CoachContextTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::functions
