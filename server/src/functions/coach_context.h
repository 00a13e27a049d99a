// What the writing coach is told of the author's work for a question, read from the database:
// the book and section a request names, checked against the caller's rights first, and the
// context of its location (dashboard: the author's books and goals; editor: the open section,
// its neighbours, its chapter and the manuscript's outline, with the plan for those who may
// plan the book; planner: the book's plan).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/database.h"
#include "functions/coach_prompt.h"
#include "functions/function_registry.h"
#include "rest/access_policy.h"

namespace lumeric::functions {

// Where a question is asked from, as the request names it (ids in canonical form).
struct CoachScope {
  std::string location;  // DASHBOARD, EDITOR or PLANNER
  std::optional<std::string> book_id{};
  std::optional<std::string> section_id{};
};

// A scope the caller may ask from: the book (the section's when only the section was named) and
// the caller's role on it.
struct CheckedScope {
  std::string location;
  std::optional<std::string> book_id{};
  std::optional<std::string> section_id{};
  rest::BookRole role = rest::BookRole::kNone;
};

// The scope when the caller reads its book (PLANNER: plans it) and its section belongs to the
// book; otherwise 404, the answer for a book that does not exist, so nothing is learnt of books
// one may not read.
Result<CheckedScope, FunctionError> CheckScope(db::Transaction& tx, const std::string& me,
                                               const CoachScope& scope);

// What the coach is told for a checked scope (an editor scope without a book is told as the
// dashboard); `now_millis` dates the author's recent progress.
Result<CoachContext, FunctionError> ReadCoachContext(db::Transaction& tx, const std::string& me,
                                                     const CheckedScope& scope, int64_t now_millis);

}  // namespace lumeric::functions
