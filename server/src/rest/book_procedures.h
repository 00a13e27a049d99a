// The remote procedures of books and their collaboration: `get_planner_counts_batch`, the
// planner's record counts of many books at once, and `accept_book_invitation`, which turns an
// invitation into membership in one transaction. Owns their checks and statements; calling
// them is the REST engine's (`/rest/v1/rpc/…`), registering them the service's.
#pragma once

#include <vector>

#include "rest/procedures.h"

namespace lumeric::rest {

// get_planner_counts_batch(_book_ids uuid[]) → `{"<book id>": {outline, characters, arcs,
// locations, timeline, notes, research, concepts, topics}, …}` for the given books on which the
// caller is PLANNER (owner or co-author); other ids are left out. A count whose table this
// build lacks is 0. One grouped count per table. Errors: 42501 for an anonymous caller.
//
// accept_book_invitation(p_invitation_id uuid) → the caller's `book_collaborators` row (an
// object) after upserting (book_id, caller) with the invitation's role and marking the
// invitation accepted. Errors: 42501 when no invitation with that id is addressed to the
// caller's confirmed e-mail (or the caller is anonymous); P0001 when it is no longer pending or
// has expired.
std::vector<Procedure> BookProcedures();

}  // namespace lumeric::rest
