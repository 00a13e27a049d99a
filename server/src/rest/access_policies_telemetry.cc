// Desktop and telemetry: desktop_app_events (anyone records launches for themselves or nobody,
// size-capped, OD-60; ADMIN reads) and user_platform_activity (SELF; ADMIN reads).
#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

// Generous for a launch event's `screen`/`language`/`is_first_launch`, small enough that the
// one table anonymous callers write cannot be used as storage.
constexpr size_t kMaxEventMetadataBytes = 4096;
constexpr size_t kMaxEventTextBytes = 256;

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
  static ApiError TooLong(std::string_view column) {
    return {"22001", "value too long for column " + std::string(column), std::nullopt,
            std::nullopt};
  }
};

}  // namespace

void AddTelemetryPolicies(AccessPolicies& policies) {
  policies.Add("desktop_app_events", std::make_unique<DesktopEventsPolicy>());
  policies.Add(
      "user_platform_activity",
      std::make_unique<SelfPolicy>("user_platform_activity", "user_id",
                                   SelfRules{.admin_reads = true, .insert = true, .update = true}));
}

}  // namespace lumeric::rest::access
