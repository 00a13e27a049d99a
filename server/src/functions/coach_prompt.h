// What the writing coach is asked: its persona, what it is told of the author's work, within a
// token budget, the chat so far and the question; and the one-shot prompts of the planner's field
// suggestions. Pure: what the work holds is read by coach_context.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "functions/chat_model.h"

namespace lumeric::functions {

// A piece of what the coach is told: `text` under `heading`. Pieces are kept in the order of
// their importance and shown in `order`.
struct ContextPiece {
  std::string heading;
  std::string text;
  int order = 0;
};

struct CoachContext {
  std::string where{};  // one sentence: where in the application the author asks from
  // The section open in the editor, as plain text; always told (cut in the middle when it
  // alone is longer than its share). Empty when none is open.
  std::string focus_title{};
  std::string focus{};
  std::vector<ContextPiece> pieces{};  // most important first
};

struct PromptBudget {
  size_t context_tokens = 6000;  // everything told about the work, the open section included
  size_t focus_tokens = 3500;    // the open section's share at most
  size_t history_tokens = 2000;
  size_t history_messages = 20;
};

// A rough count of a text's tokens (four bytes a token), the unit of the budget.
size_t EstimateTokens(std::string_view text);

// The messages of a chat question: the coach's system message with the context, the latest
// messages of `history` (oldest first) that fit, and the question.
std::vector<ChatMessage> CoachPrompt(const CoachContext& context,
                                     const std::vector<ChatMessage>& history,
                                     std::string_view question, const PromptBudget& budget = {});

// The messages of a field-suggestion request: the generator persona of `mode` ("CHARACTER" or
// "STRUCTURE") and the client's prompt.
std::vector<ChatMessage> SuggestionPrompt(std::string_view mode, std::string_view prompt);

// A suggestion answer as the client reads it: trimmed, without a surrounding code fence.
std::string CleanSuggestionReply(std::string_view reply);

// A chat's title made from its first question: its first words, at most six.
std::string ChatTitle(std::string_view question);

}  // namespace lumeric::functions
