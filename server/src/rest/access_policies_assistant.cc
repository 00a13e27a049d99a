// The assistant's chats: a chat is its owner's (SELF; ADMIN reads), who deletes it with its
// messages; a message reaches its owner through its chat, who may only rate it. The `lumeric-ai`
// function writes everything else, past these rules. What went wrong in a failed answer stays on
// the server.
#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

constexpr std::string_view kMessages = "lumeric_ai_messages";

class AssistantMessagesPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    sql << "EXISTS (SELECT 1 FROM \"lumeric_ai_sessions\" AS ms WHERE ms.\"id\" = ";
    sql.Column(alias, "session_id") << " AND ";
    Owns(sql, context, "ms", "user_id");
    sql << ") OR ";
    Admin(sql, context);
  }

  void Column(SqlWriter& sql, const AccessContext&, std::string_view alias,
              const schema::Column& column) const override {
    if (column.name != "error_detail") {
      sql.Column(alias, column.name);
      return;
    }
    // Typed like the column, so every later expression over it stays valid.
    sql << "CASE WHEN FALSE THEN ";
    sql.Column(alias, column.name) << " END";
  }

  ApiStatus Insert(AccessLookups&, const Row&) const override { return RowRefused(kMessages); }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row&,
                   const std::vector<std::string>& changed) const override {
    ASSIGN_OR_RETURN(auto mine, OwnsSessionOf(lookups, before));
    if (!mine) return TableRefused(kMessages);
    return OnlyColumns(changed, {"feedback", "feedback_note"});
  }

  ApiStatus Delete(AccessLookups&, const Row&) const override { return TableRefused(kMessages); }

 private:
  static Result<bool, ApiError> OwnsSessionOf(AccessLookups& lookups, const Row& message) {
    if (!lookups.context().signed_in()) return false;
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT \"user_id\" FROM \"lumeric_ai_sessions\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, std::string(message.Text("session_id")));
    ASSIGN_OR_RETURN(auto owner, lookups.Scalar(std::move(sql).Finish()));
    return owner && *owner == lookups.me();
  }
};

}  // namespace

void AddAssistantPolicies(AccessPolicies& policies) {
  AddPolicy<SelfPolicy>(policies, "lumeric_ai_sessions", "user_id",
                        SelfRules{.admin_reads = true, .remove = true});
  policies.Add(std::string(kMessages), std::make_unique<AssistantMessagesPolicy>());
}

}  // namespace lumeric::rest::access
