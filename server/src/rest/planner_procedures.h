// The planner's remote procedure `get_planner_counts`: every record count of one book's plan at
// once (the batch form over many books is in book_procedures.h). Owns its check and statement.
#pragma once

#include <vector>

#include "rest/procedures.h"

namespace lumeric::rest {

// get_planner_counts(_book_id uuid) → an object of 18 non-negative integers: outline,
// characters, arcs, locations, timeline (events of scope "book"), notes, research, concepts,
// topics, systems, factions, promises, thesis (0 or 1), arguments, claims, chapters (root outline
// items of type chapter), caseStudies, milestones. One statement. Errors: 42501 unless the
// caller is PLANNER (owner or co-author) on the book.
std::vector<Procedure> PlannerProcedures();

}  // namespace lumeric::rest
