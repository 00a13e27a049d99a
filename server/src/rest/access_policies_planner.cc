// Planner: the book tables only the owner and co-authors reach (PLANNER reads and writes the same
// set; editors and viewers see nothing), and the idea vault, whose ideas stay their author's own
// and may be filed only under a book the author can read.
#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

const BookPath kHoldsBookId{};

class IdeasPolicy final : public SelfPolicy {
 public:
  IdeasPolicy()
      : SelfPolicy("sparkjar_ideas", "user_id", {.insert = true, .update = true, .remove = true}) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = SelfPolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return BookReadable(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = SelfPolicy::Update(lookups, before, after, changed);
    if (!allowed.ok() || !Changed(changed, "book_id")) return allowed;
    return BookReadable(lookups, after);
  }

 private:
  ApiStatus BookReadable(AccessLookups& lookups, const Row& row) const {
    if (row.IsNull("book_id")) return Allow();
    auto role = RoleVia(lookups, kHoldsBookId, row);
    if (!role.ok()) return role.error();
    if (role.value() < BookRole::kViewer) return RowRefused(table());
    return Allow();
  }
};

}  // namespace

void AddPlannerPolicies(AccessPolicies& policies) {
  for (const char* table : {"book_characters", "book_locations", "book_plot_arcs"}) {
    policies.Add(table, std::make_unique<BookTablePolicy>(table, kHoldsBookId, BookRole::kCoAuthor,
                                                          BookRole::kCoAuthor));
  }
  policies.Add("sparkjar_ideas", std::make_unique<IdeasPolicy>());
}

}  // namespace lumeric::rest::access
