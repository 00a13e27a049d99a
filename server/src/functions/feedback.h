// `send-feedback` (OD-62): the support dialog's fallback when the help desk cannot be reached
// stores the submission, with the caller's id and account e-mail, in the internal table
// `feedback_submissions` that administrators read. Owns that table, the length caps and the
// per-account rate limit.
#pragma once

#include "common/clock.h"
#include "db/database.h"
#include "functions/function_registry.h"

namespace lumeric::functions {

inline constexpr size_t kMaxFeedbackSubjectChars = 200;
inline constexpr size_t kMaxFeedbackMessageChars = 10000;
inline constexpr size_t kMaxFeedbackMetadataBytes = 4096;
inline constexpr int kMaxFeedbackPerHour = 10;

// Body `{feedbackType: "suggestion" | "bug" | "question", subject, message, metadata}` → 200
// `{"success": true, "id": "<uuid>"}`. 400 for another type, a blank message or text over the
// caps (characters, not bytes); 429 past kMaxFeedbackPerHour submissions of the account.
// `database` and `clock` must outlive the registry.
ServerFunction SendFeedbackFunction(db::Database& database, const Clock& clock);

}  // namespace lumeric::functions
