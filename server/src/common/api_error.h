// The error a client is answered with: a PostgREST-style body ({code, message, details, hint}),
// raised by the REST engine and by the bearer check before it. Which HTTP status a code gets is
// decided in one table at the HTTP edge (http/error_table.h), never by the code that raises it.
#pragma once

#include <optional>
#include <string>

#include "common/status.h"

namespace lumeric {

struct ApiError {
  std::string code;  // "PGRST100", "42501", "23505", ...
  std::string message;
  std::optional<std::string> details;
  std::optional<std::string> hint;
};

// Success or an ApiError, for steps that produce no value (write checks, hooks).
struct Done {};
using ApiStatus = Result<Done, ApiError>;

}  // namespace lumeric
