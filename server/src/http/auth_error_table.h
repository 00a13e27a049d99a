// The accounts twin of error_table.h: the one table that gives each accounts error
// (accounts/account_error.h) its HTTP status, and the answer every accounts error is written as
// (wire-protocol §5.4): `{"code","error_code","msg"}` with `X-Supabase-Api-Version`, without
// which the client library drops the code. Handlers never pick a status nor write error JSON.
#pragma once

#include "accounts/account_error.h"
#include "http/http_message.h"

namespace lumeric::http {

// The status of `code`: 4xx for everything a caller can mend (the client library reads 5xx
// bodies as retryable and loses their code), 500 only for the server's own failures.
int HttpStatusForAccountError(accounts::AccountErrorCode code);

// The whole answer for `error`, CORS headers aside.
HttpResponse AccountErrorResponse(const accounts::AccountError& error);

}  // namespace lumeric::http
