// Word counts and challenges: daily_word_counts (SELF), writing_sessions (read by BOOK-WRITE,
// written by the service), writing_challenges (SIGNED-IN reads active ones and joined ones,
// ADMIN writes), user_challenge_participants (SELF joins an open challenge).
#include "rest/access_rules.h"
#include "store/timestamps.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

// Registers the access rules for the progress tables: a user's daily word counts, the writing
// sessions of books, writing challenges and the users who joined them. Each policy writes an SQL
// visibility predicate through SqlWriter and answers insert, update and delete checks with an
// ApiStatus, querying the open transaction through AccessLookups when a rule depends on other
// rows. Writing sessions are readable by book editors, but every write to them through this policy
// is refused. The challenge tables depend on each other: a challenge stays visible to its
// participants, and a participant row can be created only for a challenge that is active and not
// yet ended.
class WritingSessionsPolicy final : public BookTablePolicy {
 public:
  WritingSessionsPolicy()
      : BookTablePolicy("writing_sessions", {}, BookRole::kEditor, BookRole::kEditor) {}

 protected:
  ApiStatus Insert(AccessLookups&, const Row&) const override {
    return RowRefused("writing_sessions");
  }
  ApiStatus Update(AccessLookups&, const Row&, const Row&,
                   const std::vector<std::string>&) const override {
    return TableRefused("writing_sessions");
  }
  ApiStatus Delete(AccessLookups&, const Row&) const override {
    return TableRefused("writing_sessions");
  }
};

class WritingChallengesPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    // Anonymous callers get a constant false predicate, so no challenge row is visible without
    // signing in.
    if (!context.signed_in()) {
      sql << "FALSE";
      return;
    }
    // Inactive challenges stay readable to those who joined them.
    sql.Column(alias, "is_active")
        << " OR EXISTS (SELECT 1 FROM \"user_challenge_participants\" AS pu WHERE "
           "pu.\"challenge_id\" = ";
    sql.Column(alias, "id") << " AND pu.\"user_id\" = ";
    Me(sql, context);
    sql << ") OR ";
    // Administrators see every challenge, active or not.
    Admin(sql, context);
  }

  // Each write goes through AdminOnly with the refusal to report; inserts carry a row refusal,
  // while updates and deletes carry a table refusal.
  ApiStatus Insert(AccessLookups& lookups, const Row&) const override {
    return AdminOnly(lookups, RowRefused("writing_challenges"));
  }
  ApiStatus Update(AccessLookups& lookups, const Row&, const Row&,
                   const std::vector<std::string>&) const override {
    return AdminOnly(lookups, TableRefused("writing_challenges"));
  }
  ApiStatus Delete(AccessLookups& lookups, const Row&) const override {
    return AdminOnly(lookups, TableRefused("writing_challenges"));
  }
};

class ChallengeParticipantsPolicy final : public SelfPolicy {
 public:
  ChallengeParticipantsPolicy()
      : SelfPolicy("user_challenge_participants", "user_id", SelfRules{.admin_reads = true}) {}

 protected:
  // A user joins an active challenge that has not ended (UTC), starting from nothing; progress
  // is the procedures' to record.
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    // Compares the text form, so words_written must be exactly "0"; a join starts with the status
    // active and no words.
    if (!IsMine(lookups, row, "user_id") || row.Text("status") != "active" ||
        row.Text("words_written") != "0") {
      return RowRefused(table());
    }
    const auto& challenge = row.Get("challenge_id");
    // A null challenge id is refused here rather than left to a foreign key.
    if (!challenge) return RowRefused(table());
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"writing_challenges\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, *challenge);
    // The end date is compared with today's UTC date from the request clock, so a challenge whose
    // end_date is today is still open. An unknown or inactive id returns no row and is refused.
    sql << " AND \"is_active\" AND \"end_date\" >= ";
    sql.TypedParam(ColumnType::kDate, store::UtcDate(lookups.context().now_millis));
    ASSIGN_OR_RETURN(auto open, lookups.Scalar(std::move(sql).Finish()));
    if (!open) return RowRefused(table());
    return Allow();
  }
};

}  // namespace

void AddProgressPolicies(AccessPolicies& policies) {
  // Only insert and update are named in these rules for a user's own rows.
  AddPolicy<SelfPolicy>(policies, "daily_word_counts", "user_id",
                        SelfRules{.insert = true, .update = true});
  policies.Add("writing_sessions", std::make_unique<WritingSessionsPolicy>());
  policies.Add("writing_challenges", std::make_unique<WritingChallengesPolicy>());
  policies.Add("user_challenge_participants", std::make_unique<ChallengeParticipantsPolicy>());
}

}  // namespace lumeric::rest::access
