// Database errors as REST errors: the SQLSTATE becomes the code and PostgreSQL's wording (which
// db/ gives on both engines) the message. Also the one helper that runs a rendered statement and
// reports failures that way, and its batch form.
#pragma once

#include "common/api_error.h"
#include "common/status.h"
#include "db/database.h"

namespace lumeric::rest {

ApiError ApiErrorFromDb(const db::DbError& error);

// Runs `statement` in `transaction`; a failure comes back as ApiErrorFromDb of it.
Result<db::SqlRows, ApiError> Run(db::Transaction& transaction, const db::SqlStatement& statement);
// Runs `statements` in order as one batch (one round trip on PostgreSQL); the first failure
// comes back as ApiErrorFromDb of it.
Result<std::vector<db::SqlRows>, ApiError> RunBatch(
    db::Transaction& transaction, const std::vector<db::SqlStatement>& statements);

}  // namespace lumeric::rest
