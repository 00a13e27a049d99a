// The assistant's chats: a thumbs-down on any answer marks its chat, so that the administration
// console finds the chats with bad answers without reading every message.
#include "rest/db_errors.h"
#include "rest/table_hooks.h"
#include "store/sql_writer.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;

class AssistantMessageHooks final : public TableHooks {
 public:
  ApiStatus BeforeUpdate(HookContext& context, const Row& before, Row& after) const override {
    if (after.Get("feedback") != "negative" || before.Get("feedback") == "negative") return Done{};
    SqlWriter sql(context.transaction.engine());
    sql << "UPDATE \"lumeric_ai_sessions\" SET \"has_negative_feedback\" = ";
    sql.TypedParam(ColumnType::kBoolean, std::string("true")) << " WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, after.Get("session_id"));
    ASSIGN_OR_RETURN(auto marked, Run(context.transaction, std::move(sql).Finish()));
    (void)marked;
    return Done{};
  }
};

}  // namespace

void AddAssistantHooks(TableHooksRegistry& registry) {
  registry.Add("lumeric_ai_messages", std::make_unique<AssistantMessageHooks>());
}

}  // namespace lumeric::rest
