// The remote procedure of books' collaboration: `accept_book_invitation`, which turns an
// invitation into membership in one transaction. Owns its checks and statements; calling it is
// the REST engine's (`/rest/v1/rpc/…`), registering it the service's.
#pragma once

#include <vector>

#include "rest/procedures.h"

namespace lumeric::rest {

// accept_book_invitation(p_invitation_id uuid) → the caller's `book_collaborators` row (an
// object) after upserting (book_id, caller) with the invitation's role and marking the
// invitation accepted. Errors: 42501 when no invitation with that id is addressed to the
// caller's confirmed e-mail (or the caller is anonymous); P0001 when it is no longer pending or
// has expired.
std::vector<Procedure> BookProcedures();

}  // namespace lumeric::rest
