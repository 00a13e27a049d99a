// The TypeScript `Database` type the web client hands to its backend client's generics, written
// from the catalogue and the registered procedures (`lumeric-server --print-client-types`): per
// exposed table its Row, Insert and Update shapes and its Relationships, per procedure its Args
// and Returns. Says nothing about who may read or write what.
#pragma once

#include <string>
#include <vector>

#include "rest/procedures.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

// The whole file, ready to be written as `client/core/backend/database.types.ts`: tables,
// columns and procedures in name order so that a change shows as a small diff, laid out as the
// client's formatter lays it out.
std::string ClientTypes(const schema::Catalogue& catalogue,
                        const std::vector<Procedure>& procedures);

}  // namespace lumeric::rest
