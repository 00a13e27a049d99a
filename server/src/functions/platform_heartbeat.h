// The remote procedure `record_platform_heartbeat(p_platform, p_app_version)`: a signed-in
// client's periodic "still here" from one platform, kept as one `user_platform_activity` row per
// account and platform. Owns the procedure's checks and its upsert; calling it is the REST
// engine's (`/rest/v1/rpc/…`).
#pragma once

#include "rest/procedures.h"

namespace lumeric::functions {

inline constexpr size_t kMaxAppVersionBytes = 256;

// Upserts (caller, p_platform) with `app_version` and `last_active_at` = now; answers nothing
// (204). Errors: 42501 for an anonymous caller; 22023 for a platform outside desktop_windows,
// desktop_linux, desktop_macos, android, ios, web; 22001 for a version over kMaxAppVersionBytes.
rest::Procedure PlatformHeartbeatProcedure();

}  // namespace lumeric::functions
