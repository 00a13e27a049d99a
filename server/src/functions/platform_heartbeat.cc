/*
 * RecordHeartbeat checks the caller, the platform name and the version length in that order, then
 * writes one upsert keyed on (user_id, platform) inside the call's own transaction;
 * PlatformHeartbeatProcedure binds it to its name and its two text arguments for the REST engine.
 * Each refusal is an ApiError built by Refused, and a database failure is handed back unchanged.
 */
#include "functions/platform_heartbeat.h"

#include <algorithm>
#include <array>

#include "rest/db_errors.h"
#include "store/ids.h"
#include "store/sql_writer.h"
#include "store/timestamps.h"

namespace lumeric::functions {

namespace {

using schema::ColumnType;

// The only accepted p_platform values, compared byte for byte, so case and spacing must match
// exactly.
constexpr std::array<std::string_view, 6> kPlatforms = {
    "desktop_windows", "desktop_linux", "desktop_macos", "android", "ios", "web"};

// Only the code and the message are set; the two remaining ApiError members stay empty.
ApiError Refused(std::string code, std::string message) {
  return {std::move(code), std::move(message), std::nullopt, std::nullopt};
}

Result<rest::ProcedureResult, ApiError> RecordHeartbeat(rest::ProcedureCall& call) {
  if (!call.caller.signed_in()) {
    return Refused("42501", "permission denied for function record_platform_heartbeat");
  }
  // A JSON null reaches here as an empty optional and is refused with the same 22023 as an
  // unlisted name.
  const std::optional<std::string>& platform = call.arguments.Get("p_platform");
  if (!platform || std::find(kPlatforms.begin(), kPlatforms.end(), *platform) == kPlatforms.end()) {
    return Refused("22023",
                   "p_platform must be one of desktop_windows, desktop_linux, "
                   "desktop_macos, android, ios, web");
  }
  const std::optional<std::string>& version = call.arguments.Get("p_app_version");
  // A null version passes and is stored as NULL. The limit counts bytes, not characters: 256 bytes
  // pass, 257 are refused.
  if (version && version->size() > kMaxAppVersionBytes) {
    return Refused("22001", "value too long for p_app_version");
  }
  // The time comes from the call rather than the database clock.
  const std::string now = store::FormatTimestampMillis(call.now_millis);
  store::SqlWriter sql(call.transaction.engine());
  sql << "INSERT INTO user_platform_activity (id, user_id, platform, app_version, "
         "last_active_at, created_at) VALUES (";
  sql.TypedParam(ColumnType::kUuid, store::NewUuid()) << ", ";
  sql.TypedParam(ColumnType::kUuid, call.caller.user_id) << ", ";
  sql.Param(*platform) << ", ";
  sql.TypedParam(ColumnType::kText, version) << ", ";
  // The captured parameter text is written for both last_active_at and created_at; on conflict
  // only app_version and last_active_at change, so created_at keeps the first beat's time.
  const std::string stamp = sql.Capture([&] { sql.TypedParam(ColumnType::kTimestamptz, now); });
  sql << stamp << ", " << stamp
      << ") ON CONFLICT (user_id, platform) DO UPDATE SET app_version = excluded.app_version, "
         "last_active_at = excluded.last_active_at";
  RETURN_IF_ERROR(rest::Run(call.transaction, std::move(sql).Finish()));
  return rest::ProcedureResult{};
}

}  // namespace

rest::Procedure PlatformHeartbeatProcedure() {
  return rest::Procedure{
      .name = "record_platform_heartbeat",
      .arguments = {{"p_platform", ColumnType::kText}, {"p_app_version", ColumnType::kText}},
      .run = RecordHeartbeat,
      .returns = rest::ProcedureResult::Kind::kVoid,
  };
}

}  // namespace lumeric::functions
