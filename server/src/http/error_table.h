// The one table that maps REST error codes (PostgREST's `PGRST…`, PostgreSQL's SQLSTATEs and the
// few the HTTP edge raises itself) to HTTP statuses, and the JSON body every REST error is written
// as. Handlers never pick a status for an error nor write error JSON. Not for the accounts and
// storage services, whose error bodies have their own shapes.
#pragma once

#include <string>
#include <string_view>

#include "common/api_error.h"

namespace lumeric::http {

// Codes of failures found before a request reaches any service.
inline constexpr std::string_view kInvalidPathCode = "PGRST125";            // 404, no such route
inline constexpr std::string_view kBodyTooLargeCode = "request_too_large";  // 413
inline constexpr std::string_view kHeaderTooLargeCode = "request_header_too_large";  // 431
inline constexpr std::string_view kMalformedRequestCode = "malformed_request";       // 400

// The status for `error`: 42501 is 401 for an anonymous caller and 403 for a signed-in one;
// SQLSTATEs not named go by their class; anything unknown is 500.
int HttpStatusForError(const ApiError& error, bool signed_in);

// `{"code":…,"message":…,"details":…,"hint":…}`, all four keys, null when absent.
std::string ErrorBody(const ApiError& error);

}  // namespace lumeric::http
