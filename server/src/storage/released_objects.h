// Removing the stored objects that writes released (queued by the REST engine's hooks in
// `storage_released_objects`, in the transaction of the write that stopped naming them): run
// after such writes have committed, so an object never goes before the change that dropped it,
// and never while any row of the catalogue still names it.
#pragma once

#include <cstdint>

#include "common/status.h"
#include "db/database.h"
#include "schema/catalogue.h"
#include "storage/object_store.h"

namespace lumeric::storage {

// Removes the queued objects no address column of `catalogue` names any more, and clears the
// queue of those and of addresses that name no object of ours; an object still named stays and
// leaves the queue (the row naming it queues it again when it lets go). Returns how many objects
// went. A failure leaves the rest queued for the next run. Blocking.
Result<int64_t> RemoveReleasedObjects(db::Database& database, ObjectStore& objects,
                                      const schema::Catalogue& catalogue);

}  // namespace lumeric::storage
