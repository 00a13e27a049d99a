// `lumeric-ai`: the writing coach's answers, and the planner forms' one-shot field suggestions.
// Owns the request and its answer, the per-user rate limit and storing a chat's exchanges; the
// model is chat_model.h's, the prompt coach_prompt.h's, the context coach_context.h's.
#pragma once

#include "common/clock.h"
#include "db/database.h"
#include "functions/chat_model.h"
#include "functions/function_registry.h"
#include "functions/outbound_http.h"

namespace lumeric::functions {

struct AssistantSettings {
  ChatModelSettings model;
  int requests_per_hour = 60;  // per user, chat and suggestions alike
};

// Body `{message, location, bookId?, sectionId?, sessionId?, mode?}` (absent and null alike).
// A chat question (no mode) answers 200 `{reply, sessionId, messageId}` once both messages are
// stored under `sessionId`; a suggestion request (`mode` "CHARACTER" or "STRUCTURE") answers
// `{reply}` and stores nothing. Failures: `{error}` with 400 for a bad body, 413 for a message
// over 8,000 characters, 404 for a chat that is not the caller's or a book or section the
// caller may not use there, 429 past the rate limit, 503 when no model is set up, 502/503/504
// when the model fails (the question is then kept with an error answer holding what the author
// saw). `database`, `outbound` and `clock` must outlive the registry.
ServerFunction LumericAiFunction(db::Database& database, const OutboundHttp& outbound,
                                 const Clock& clock, AssistantSettings settings);

}  // namespace lumeric::functions
