// The error of the REST layer: a PostgREST-style body ({code, message, details, hint}).
// Which HTTP status a code gets is decided in one table at the HTTP edge (http/error_table.h),
// never by the code that raises the error.
#pragma once

#include <optional>
#include <string>

namespace lumeric::rest {

struct ApiError {
  std::string code;  // "PGRST100", "42501", "23505", ...
  std::string message;
  std::optional<std::string> details;
  std::optional<std::string> hint;
};

}  // namespace lumeric::rest
