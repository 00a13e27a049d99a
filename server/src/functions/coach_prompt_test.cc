/*
 * Tests CoachPrompt's budgeting on hand-built contexts, and the cleaning of suggestion replies and
 * the making of chat titles, with no database. Texts are built from numbered, distinct words so
 * that a test can tell by search exactly which words were told.
 */
#include "functions/coach_prompt.h"

#include <gtest/gtest.h>

namespace lumeric::functions {
namespace {

std::string Words(const std::string& word, int count) {
  std::string text;
  // Each word carries its index, as in "w0 w1 w2", so a search can name exactly which words
  // survived a cut.
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + word + std::to_string(i);
  return text;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(CoachPromptTest, TheOpenSectionIsAlwaysToldAndTheContextStaysWithinItsBudget) {
  // This is a 2,000-token budget with at most 1,000 tokens for the open section; the history
  // limits keep their defaults.
  const PromptBudget budget{.context_tokens = 2000, .focus_tokens = 1000};
  struct Case {
    std::string name;
    int focus_words;
    int pieces;
    int piece_words;
  };
  // The cases put the section alone, the pieces alone, and both over their limits. 400 pieces of
  // 60 words are far beyond 2,000 tokens.
  const Case cases[] = {
      {"small section, few pieces", 50, 3, 20},
      {"section far over its share", 5000, 3, 20},
      {"pieces far over the budget", 100, 400, 60},
      {"both over", 20000, 400, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoachContext context{.where = "In the editor.",
                         .focus_title = "Opening",
                         .focus = "FIRSTWORD " + Words("w", c.focus_words) + " LASTWORD"};
    for (int i = 0; i < c.pieces; ++i) {
      context.pieces.push_back({.heading = "Outline",
                                .text = Words("p" + std::to_string(i) + "x", c.piece_words),
                                .order = i});
    }
    const auto messages = CoachPrompt(context, {}, "Is it slow?", budget);
    ASSERT_EQ(messages.size(), 2u);
    const std::string& system = messages[0].content;
    // The count starts at the where sentence, leaving out the unpaid persona. The 50 tokens of
    // slack cover the open section's heading line, which is not paid either.
    const size_t told = EstimateTokens(system.substr(system.find("In the editor.")));
    EXPECT_LE(told, budget.context_tokens + 50);
    // The beginning and the end of the section are told, whatever its length.
    EXPECT_TRUE(Contains(system, "FIRSTWORD"));
    EXPECT_TRUE(Contains(system, "LASTWORD"));
    // Of these cases, the 5,000- and 20,000-word sections exceed the 1,000-token share and are
    // cut, while 50 and 100 words fit whole.
    EXPECT_EQ(Contains(system, "left out for length"), c.focus_words > 1000);
    EXPECT_TRUE(Contains(system, "p0x0")) << "the most important piece is kept";
    EXPECT_EQ(messages[1], (ChatMessage{"user", "Is it slow?"}));
  }
}

TEST(CoachPromptTest, PiecesTooLargeGiveWayToSmallerOnesAndAreShownInTheirOrder) {
  CoachContext context;
  // The pieces are listed in importance order. The 3,000-word Plan piece, second in importance, is
  // alone over the 500-token budget and is skipped, while the two Outline pieces after it still
  // fit.
  context.pieces = {{.heading = "Book", .text = "TITLE", .order = 0},
                    {.heading = "Plan", .text = Words("huge", 3000), .order = 5},
                    {.heading = "Outline", .text = "CHAPTER-TWO", .order = 2},
                    {.heading = "Outline", .text = "CHAPTER-ONE", .order = 1}};
  const std::string system = CoachPrompt(context, {}, "?", {.context_tokens = 500})[0].content;
  EXPECT_FALSE(Contains(system, "huge0"));
  ASSERT_TRUE(Contains(system, "CHAPTER-TWO"));
  // Pieces are shown by order, not importance: TITLE (0), then CHAPTER-ONE (1) though it was
  // listed last, then CHAPTER-TWO (2).
  EXPECT_LT(system.find("TITLE"), system.find("CHAPTER-ONE"));
  EXPECT_LT(system.find("CHAPTER-ONE"), system.find("CHAPTER-TWO"));
  EXPECT_EQ(system.find("## Outline"), system.rfind("## Outline")) << "one heading for a run";
}

TEST(CoachPromptTest, HistoryKeepsTheLatestMessagesThatFitStartingWithAQuestion) {
  std::vector<ChatMessage> history;
  for (int i = 0; i < 30; ++i) {
    // Even indexes are questions and odd ones answers, so m29 is the latest answer.
    history.push_back({i % 2 == 0 ? "user" : "assistant", "m" + std::to_string(i)});
  }
  // With an empty context, the system message holds only the persona and an empty where line.
  const auto messages = CoachPrompt({}, history, "now", {.history_messages = 5});
  // Five would start with an answer; the chat is told from the question before it instead.
  std::vector<std::string> told;
  for (size_t i = 1; i + 1 < messages.size(); ++i) told.push_back(messages[i].content);
  EXPECT_EQ(told, (std::vector<std::string>{"m26", "m27", "m28", "m29"}));

  // The newest message becomes thousands of tokens long. Walking back stops at it at once, so none
  // of the older, small messages is told either.
  history.back().content = Words("long", 3000);
  const auto tight = CoachPrompt({}, history, "now", {.history_tokens = 100});
  EXPECT_EQ(tight.size(), 2u) << "the latest answer alone is over the budget";
}

TEST(CoachPromptTest, SuggestionRepliesAndChatTitles) {
  const std::pair<std::string, std::string> replies[] = {
      {"  1. Stubborn\n2. Loyal  \n", "1. Stubborn\n2. Loyal"},
      {"```\n1. Stubborn\n```", "1. Stubborn"},
      {"```json\n{\"a\": 1}\n```\n", "{\"a\": 1}"},
      {"Consider `code` here", "Consider `code` here"},
  };
  for (const auto& [reply, clean] : replies) EXPECT_EQ(CleanSuggestionReply(reply), clean);

  const std::pair<std::string, std::string> titles[] = {
      {"is my opening too slow for a thriller?", "Is my opening too slow for"},
      {"  Pacing:  ", "Pacing"},
      {"Why?", "Why?"},
      {std::string(200, 'a'), "A" + std::string(59, 'a')},
      {"Ünïcode words here", "Ünïcode words here"},
  };
  for (const auto& [question, title] : titles) EXPECT_EQ(ChatTitle(question), title);
}

}  // namespace
}  // namespace lumeric::functions
