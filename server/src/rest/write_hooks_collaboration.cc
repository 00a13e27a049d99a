// Collaboration: an invitation lasts seven days from when it is made.
#include "rest/table_hooks.h"

namespace lumeric::rest {
namespace {

constexpr int64_t kSevenDaysMillis = 7LL * 24 * 60 * 60 * 1000;

class InvitationHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext&, Row& row) const override {
    const auto made = store::ParseTimestampMillis(row.Text("created_at"));
    if (made) row.Set("expires_at", store::FormatTimestampMillis(*made + kSevenDaysMillis));
    return Done{};
  }
};

}  // namespace

void AddCollaborationHooks(TableHooksRegistry& registry) {
  registry.Add("book_invitations", std::make_unique<InvitationHooks>());
}

}  // namespace lumeric::rest
