// Collaboration and comments: book_collaborators (members read; the owner changes roles; an
// invitee joins only as invited, OD-27/OD-31), book_invitations (the owner and the invitee read;
// the invitee answers), comments (members comment; reader feedback private, OD-30).
#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

// An empty path is for tables whose rows carry book_id themselves: collaborators, invitations and
// comments.
const BookPath kHoldsBookId{};
// Leads from a comment's section to its book, so Insert can compare that book with the row's own
// book_id.
const BookPath kThroughSection{{{"section_id", "sections"}, {"chapter_id", "chapters"}}};

bool IsGrantableRole(std::string_view role) {
  // `owner` is not grantable, so neither joining nor a role change can make someone an owner.
  return role == "co_author" || role == "editor" || role == "viewer";
}

// Reading and the base update check come from BookTablePolicy. This class adds the invitee's
// self-join and keeps owners' role changes to grantable roles.
class CollaboratorsPolicy final : public BookTablePolicy {
 public:
  CollaboratorsPolicy()
      : BookTablePolicy("book_collaborators", kHoldsBookId, BookRole::kViewer, BookRole::kOwner) {}

 protected:
  // Only an invitee joins from a client: as the caller, with the role of a pending, unexpired
  // invitation to the caller's confirmed e-mail for the same book.
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    // The caller may only insert themselves, with a grantable role, into a named book.
    if (!IsMine(lookups, row, "user_id") || !IsGrantableRole(row.Text("role")) ||
        row.IsNull("book_id")) {
      return RowRefused(table());
    }
    ASSIGN_OR_RETURN(auto email, lookups.MyEmail());
    // A caller with no e-mail on record can match no invitation.
    if (email.empty()) return RowRefused(table());
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"book_invitations\" WHERE \"book_id\" = ";
    sql.TypedParam(ColumnType::kUuid, std::string(row.Text("book_id")));
    sql << " AND \"role\" = ";
    sql.TypedParam(ColumnType::kText, std::string(row.Text("role")));
    sql << " AND \"status\" = 'pending' AND \"expires_at\" > ";
    Now(sql, lookups.context());
    sql << " AND \"email\" = ";
    sql.TypedParam(ColumnType::kText, email);
    // Any one matching invitation is enough; a missing scalar means none matched, e.g. the
    // invitation expired or was for another role.
    ASSIGN_OR_RETURN(auto invited, lookups.Scalar(std::move(sql).Finish()));
    if (!invited) return RowRefused(table());
    return Allow();
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    // The base check runs first, then the column check, then the new role. A non-owner therefore
    // gets the base refusal, and an owner setting "owner" is refused.
    auto allowed = BookTablePolicy::Update(lookups, before, after, changed);
    if (!allowed.ok()) return allowed;
    auto columns = OnlyColumns(changed, {"role"});
    if (!columns.ok()) return columns;
    if (!IsGrantableRole(after.Text("role"))) return RowRefused(table());
    return Allow();
  }
};

class InvitationsPolicy final : public BookTablePolicy {
 public:
  InvitationsPolicy()
      : BookTablePolicy("book_invitations", kHoldsBookId, BookRole::kOwner, BookRole::kOwner) {}

 protected:
  void VisibleBeyondBook(SqlWriter& sql, const AccessContext& context,
                         std::string_view alias) const override {
    // An anonymous caller adds nothing, so the base book condition stays the only term.
    if (!context.signed_in()) return;
    // The leading OR widens the book members' condition: the invitee also reads invitations sent
    // to the caller's e-mail.
    sql << " OR ";
    sql.Column(alias, "email") << " = ";
    MyEmail(sql, context);
  }

  // Invitations are made by the invite function.
  ApiStatus Insert(AccessLookups&, const Row&) const override { return RowRefused(table()); }

  // The invitee answers a pending invitation while it lasts, and changes nothing else.
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    ASSIGN_OR_RETURN(auto email, lookups.MyEmail());
    // Only the invitee may update; even the book's owner is refused here.
    if (email.empty() || before.Text("email") != email) return TableRefused(table());
    auto columns = OnlyColumns(changed, {"status"});
    if (!columns.ok()) return columns;
    // With only `status` allowed, an empty change list passes unchanged.
    if (!Changed(changed, "status")) return Allow();
    const std::string_view answer = after.Text("status");
    // Only pending to accepted or declined is allowed, e.g. accepted to declined is refused.
    if (before.Text("status") != "pending" || (answer != "accepted" && answer != "declined")) {
      return RowRefused(table());
    }
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"book_invitations\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, std::string(before.Text("id")));
    // Expiry is checked in the database against the stored row, by id and the context's Now.
    sql << " AND \"expires_at\" > ";
    Now(sql, lookups.context());
    ASSIGN_OR_RETURN(auto open, lookups.Scalar(std::move(sql).Finish()));
    if (!open) return RowRefused(table());
    return Allow();
  }
};

class CommentsPolicy final : public TablePolicy {
 protected:
  // Members who write read the book's comments but not reader feedback, which only the owner
  // and its writer read; a viewer reads only their own rows.
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    // Anonymous callers see no comments.
    if (!context.signed_in()) {
      sql << "FALSE";
      return;
    }
    sql << "((";
    // The IS NULL test is needed because `<> 'viewer_feedback'` is NULL for a NULL type and would
    // hide untyped comments.
    sql.Column(alias, "comment_type") << " IS NULL OR ";
    sql.Column(alias, "comment_type") << " <> 'viewer_feedback') AND ";
    BookRule(sql, context, kHoldsBookId, alias, BookRole::kEditor);
    sql << ") OR ";
    BookRule(sql, context, kHoldsBookId, alias, BookRole::kOwner);
    sql << " OR (";
    Owns(sql, context, alias, "user_id");
    sql << " AND ";
    BookRule(sql, context, kHoldsBookId, alias, BookRole::kViewer);
    sql << ")";
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    ASSIGN_OR_RETURN(auto role, RoleVia(lookups, kHoldsBookId, row));
    // A role below viewer means no membership at all, which holds only if BookRole is ordered from
    // least to most access.
    if (role < BookRole::kViewer || !IsMine(lookups, row, "user_id")) {
      return RowRefused("comments");
    }
    // A viewer may only post top-level reader feedback, never a reply.
    if (role == BookRole::kViewer &&
        (row.Text("comment_type") != "viewer_feedback" || !row.IsNull("parent_comment_id"))) {
      return RowRefused("comments");
    }
    // A comment may be born resolved only by the caller.
    if (!row.IsNull("resolved_by") && !IsMine(lookups, row, "resolved_by")) {
      return RowRefused("comments");
    }
    ASSIGN_OR_RETURN(auto section_book, BookIdOf(lookups, kThroughSection, row));
    // When the section leads to a book, it must be the row's book; a row with no section passes
    // this check.
    if (section_book && *section_book != row.Text("book_id")) {
      return RowRefused("comments");
    }
    const auto& parent = row.Get("parent_comment_id");
    // A top-level comment needs no further lookup.
    if (!parent) return Allow();
    // A reply answers a top-level comment of the same section.
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"comments\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, *parent);
    sql << " AND \"section_id\" = ";
    sql.TypedParam(ColumnType::kUuid, std::string(row.Text("section_id")));
    // Replies must answer a top-level comment, so threads stay one level deep.
    sql << " AND \"parent_comment_id\" IS NULL";
    ASSIGN_OR_RETURN(auto fits, lookups.Scalar(std::move(sql).Finish()));
    if (!fits) return RowRefused("comments");
    return Allow();
  }

  // Members who write resolve; the author edits the text.
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    ASSIGN_OR_RETURN(auto role, RoleVia(lookups, kHoldsBookId, before));
    const bool resolver = role >= BookRole::kEditor;
    const bool author = IsMine(lookups, before, "user_id");
    for (const auto& column : changed) {
      const bool resolution =
          column == "status" || column == "resolved_by" || column == "resolved_at";
      // Resolution columns need editor or above, `content` needs the comment's author, and every
      // other column is refused; e.g. an editor editing another member's text is refused on
      // `content`.
      if ((resolution && !resolver) || (column == "content" && !author) ||
          (!resolution && column != "content")) {
        return ColumnRefused(column);
      }
    }
    // resolved_by may be cleared to NULL but set only to the caller.
    if (Changed(changed, "resolved_by") && !after.IsNull("resolved_by") &&
        !IsMine(lookups, after, "resolved_by")) {
      return ColumnRefused("resolved_by");
    }
    return Allow();
  }

  // The author, the author of the comment it answers, or the book's owner.
  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override {
    // Checked in order of cost: own comment first, then the book role, and the parent lookup only
    // as a last resort.
    if (IsMine(lookups, before, "user_id")) return Allow();
    ASSIGN_OR_RETURN(auto role, RoleVia(lookups, kHoldsBookId, before));
    if (role == BookRole::kOwner) return Allow();
    const auto& parent = before.Get("parent_comment_id");
    if (!parent) return TableRefused("comments");
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT 1 FROM \"comments\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, *parent);
    sql << " AND \"user_id\" = ";
    // Matches only when the caller wrote the comment this one answers.
    sql.TypedParam(ColumnType::kUuid, lookups.me());
    ASSIGN_OR_RETURN(auto parent_author, lookups.Scalar(std::move(sql).Finish()));
    if (!parent_author) return TableRefused("comments");
    return Allow();
  }
};

}  // namespace

// Each table name is bound to one policy here.
void AddCollaborationPolicies(AccessPolicies& policies) {
  policies.Add("book_collaborators", std::make_unique<CollaboratorsPolicy>());
  policies.Add("book_invitations", std::make_unique<InvitationsPolicy>());
  policies.Add("comments", std::make_unique<CommentsPolicy>());
}

}  // namespace lumeric::rest::access
