// Stored picture addresses of the desktop's own backend: the page stores a picture's public
// address, `http://127.0.0.1:<port>/storage/v1/object/public/…`, and a backend that once ran on
// another loopback port left addresses that no longer answer. Owns finding those in the
// catalogue's address columns and pointing them at the backend's present origin.
#pragma once

#include <cstdint>
#include <string>

#include "common/status.h"
#include "db/database.h"
#include "schema/catalogue.h"

namespace lumeric::storage {

// Rewrites every value of an address column (a name ending in `_url`, or `_url_` and a suffix)
// that is an object address of a loopback port other than `origin`'s (`http://127.0.0.1:<port>`)
// so that it begins with `origin`; the rest of the address is kept. Returns how many values
// changed. Errors: kInternal with the database's message.
Result<int64_t> RepointLoopbackObjectAddresses(db::Database& database,
                                               const schema::Catalogue& catalogue,
                                               const std::string& origin);

}  // namespace lumeric::storage
