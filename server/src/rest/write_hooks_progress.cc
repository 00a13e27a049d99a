// Progress: a daily count keeps its real baseline against an empty one (OD-23), and a challenge
// participant's baseline is the author's total when joining (OD-25).
#include "rest/db_errors.h"
#include "rest/table_hooks.h"
#include "store/json_canonical.h"
#include "store/sql_writer.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

bool IsEmptyObject(const std::optional<std::string>& text) {
  if (!text) return true;
  const auto value = store::ParseJson(*text);
  return value && value->is_object() && value->get_object().empty();
}

class DailyWordCountHooks final : public TableHooks {
 public:
  ApiStatus BeforeUpdate(HookContext&, const Row& before, Row& after) const override {
    // A failed start of tracking must not replace a real baseline with nothing.
    if (IsEmptyObject(after.Get("baseline_word_counts")) &&
        !IsEmptyObject(before.Get("baseline_word_counts"))) {
      after.Set("baseline_word_counts", before.Get("baseline_word_counts"));
    }
    return Done{};
  }
};

class ChallengeParticipantHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext& context, Row& row) const override {
    SqlWriter sql(context.transaction.engine());
    sql << "SELECT COALESCE(SUM(\"current_word_count\"), 0) FROM \"books\" WHERE \"user_id\" = ";
    sql.TypedParam(ColumnType::kUuid, row.Get("user_id"));
    ASSIGN_OR_RETURN(auto total, Run(context.transaction, std::move(sql).Finish()));
    row.Set("baseline_word_count",
            total.rows.empty() ? std::string("0") : total.rows[0][0].value_or("0"));
    row.Set("joined_at", row.Get("created_at"));
    return Done{};
  }
};

}  // namespace

void AddProgressHooks(TableHooksRegistry& registry) {
  registry.Add("daily_word_counts", std::make_unique<DailyWordCountHooks>());
  registry.Add("user_challenge_participants", std::make_unique<ChallengeParticipantHooks>());
}

}  // namespace lumeric::rest
