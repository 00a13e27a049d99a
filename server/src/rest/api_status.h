// Success or an ApiError, for REST-layer steps that produce no value (write checks, hooks).
#pragma once

#include "common/api_error.h"
#include "common/status.h"

namespace lumeric::rest {

struct Done {};
using ApiStatus = Result<Done, ApiError>;

}  // namespace lumeric::rest
