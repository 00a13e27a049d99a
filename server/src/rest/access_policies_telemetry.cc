// Desktop and telemetry: desktop_app_events (anyone records launches for themselves or nobody,
// size-capped and rate-limited; ADMIN reads) and user_platform_activity (SELF; ADMIN reads).
#include "rest/access_rules.h"
#include "store/timestamps.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

// Generous for a launch event's `screen`/`language`/`is_first_launch`, small enough that the
// one table anonymous callers write cannot be used as storage.
constexpr size_t kMaxEventMetadataBytes = 4096;
constexpr size_t kMaxEventTextBytes = 256;

// An installation records a first open and a launch or two a day; more than this is a loop or
// someone filling the table. The second limit bounds what made-up device ids can add.
constexpr int kMaxEventsPerDevicePerHour = 20;
constexpr int kMaxAnonymousEventsPerMinute = 600;
constexpr int64_t kHourMillis = 3'600'000;
constexpr int64_t kMinuteMillis = 60'000;

class DesktopEventsPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context, std::string_view) const override {
    Admin(sql, context);
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    const std::string_view type = row.Text("event_type");
    if ((!row.IsNull("user_id") && !IsMine(lookups, row, "user_id")) ||
        (type != "app_first_open" && type != "app_launch")) {
      return RowRefused("desktop_app_events");
    }
    for (const char* column : {"platform", "app_version", "device_id", "source"}) {
      if (row.Text(column).size() > kMaxEventTextBytes) return TooLong(column);
    }
    if (row.Text("metadata").size() > kMaxEventMetadataBytes) return TooLong("metadata");
    ASSIGN_OR_RETURN(auto device_events, CountSince(lookups, kHourMillis, [&](SqlWriter& sql) {
                       sql << "\"device_id\" = ";
                       sql.TypedParam(ColumnType::kText, std::string(row.Text("device_id")));
                     }));
    if (device_events >= kMaxEventsPerDevicePerHour) return TooMany();
    if (!lookups.context().signed_in()) {
      ASSIGN_OR_RETURN(
          auto anonymous_events,
          CountSince(lookups, kMinuteMillis, [](SqlWriter& sql) { sql << "\"user_id\" IS NULL"; }));
      if (anonymous_events >= kMaxAnonymousEventsPerMinute) return TooMany();
    }
    return Allow();
  }

  ApiStatus Update(AccessLookups&, const Row&, const Row&,
                   const std::vector<std::string>&) const override {
    return TableRefused("desktop_app_events");
  }
  ApiStatus Delete(AccessLookups&, const Row&) const override {
    return TableRefused("desktop_app_events");
  }

 private:
  // How many events matching `where` were recorded in the last `window_millis`.
  static Result<int64_t, ApiError> CountSince(AccessLookups& lookups, int64_t window_millis,
                                              const std::function<void(SqlWriter&)>& where) {
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT count(*) FROM \"desktop_app_events\" WHERE ";
    where(sql);
    sql << " AND \"created_at\" > ";
    sql.TypedParam(ColumnType::kTimestamptz,
                   store::FormatTimestampMillis(lookups.context().now_millis - window_millis));
    ASSIGN_OR_RETURN(auto count, lookups.Scalar(std::move(sql).Finish()));
    return count ? std::stoll(*count) : 0;
  }

  static ApiError TooMany() {
    return {"P0001", "too many desktop events; try again later", std::nullopt, std::nullopt};
  }

  static ApiError TooLong(std::string_view column) {
    return {"22001", "value too long for column " + std::string(column), std::nullopt,
            std::nullopt};
  }
};

}  // namespace

void AddTelemetryPolicies(AccessPolicies& policies) {
  policies.Add("desktop_app_events", std::make_unique<DesktopEventsPolicy>());
  AddPolicy<SelfPolicy>(policies, "user_platform_activity", "user_id",
                        SelfRules{.admin_reads = true, .insert = true, .update = true});
}

}  // namespace lumeric::rest::access
