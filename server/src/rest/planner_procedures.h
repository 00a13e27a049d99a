// The planner's remote procedures: every record count of one book's plan at once, and the
// library's few counts of many books. They share one table of members. Own their checks and
// statements.
#pragma once

#include <vector>

#include "rest/procedures.h"

namespace lumeric::rest {

// get_planner_counts(_book_id uuid) → an object of 18 non-negative integers: outline,
// characters, arcs, locations, timeline (events of scope "book"), notes, research, concepts,
// topics, systems, factions, promises, thesis (0 or 1), arguments, claims, chapters (root outline
// items of type chapter), caseStudies, milestones. One statement. Errors: 42501 unless the
// caller is PLANNER (owner or co-author) on the book.
//
// get_planner_counts_batch(_book_ids uuid[]) → `{"<book id>": {outline, characters, arcs,
// locations, timeline, notes, research, concepts, topics}, …}` for the given books on which the
// caller is PLANNER; other ids are left out. One grouped count per table. Errors: 42501 for an
// anonymous caller.
std::vector<Procedure> PlannerProcedures();

}  // namespace lumeric::rest
