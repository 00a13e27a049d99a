// Books and manuscript: books (BOOK-READ, an invitee projection and a PUBLIC projection; column
// limits for co-authors; OWN-SERIES), parts, chapters (SAME-BOOK parts), sections (moves stay in
// their book) and section_versions (immutable history).
#include <array>

#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

using schema::ColumnType;

const BookPath kBookItself{{}, true};
const BookPath kHoldsBookId{};
const BookPath kThroughChapter{{{"chapter_id", "chapters"}}};
const BookPath kThroughSection{{{"section_id", "sections"}, {"chapter_id", "chapters"}}};

// Columns every projection of a book shows.
constexpr std::array<std::string_view, 3> kInviteeBookColumns = {"id", "title", "user_id"};
// Columns the public author page shows of a listed book, besides the invitee's.
constexpr std::array<std::string_view, 9> kPublicBookColumns = {
    "public_title", "status",    "public_blurb", "sample_excerpt", "cover_image_url",
    "genre",        "book_type", "created_at",   "updated_at"};

// OWN-SERIES: a non-null series the caller owns.
ApiStatus CheckOwnSeries(AccessLookups& lookups, const Row& row) {
  if (row.IsNull("series_id")) return Allow();
  ASSIGN_OR_RETURN(auto owned, OwnsSeries(lookups, row.Get("series_id")));
  if (!owned) return RowRefused("books");
  return Allow();
}

class BooksPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    if (context.signed_in()) {
      BookRule(sql, context, kBookItself, alias, BookRole::kViewer);
      sql << " OR ";
      Invited(sql, context, alias);
      sql << " OR ";
    }
    OnAuthorPage(sql, alias);
  }

  void Column(SqlWriter& sql, const AccessContext& context, std::string_view alias,
              const schema::Column& column) const override {
    if (Listed(column.name, kInviteeBookColumns)) {
      sql.Column(alias, column.name);
      return;
    }
    const bool listed = Listed(column.name, kPublicBookColumns);
    if (!context.signed_in()) {
      // Anonymous callers see listed books only, so the public columns need no condition.
      if (listed) {
        sql.Column(alias, column.name);
      } else {
        sql << "CASE WHEN FALSE THEN ";
        sql.Column(alias, column.name) << " END";
      }
      return;
    }
    sql << "CASE WHEN ";
    BookRule(sql, context, kBookItself, alias, BookRole::kViewer);
    if (listed) {
      sql << " OR ";
      OnAuthorPage(sql, alias);
    }
    sql << " THEN ";
    sql.Column(alias, column.name) << " END";
  }

  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    if (!IsMine(lookups, row, "user_id")) return RowRefused("books");
    return CheckOwnSeries(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    ASSIGN_OR_RETURN(auto role, RoleVia(lookups, kBookItself, before));
    if (role == BookRole::kOwner) {
      if (Changed(changed, "user_id")) return ColumnRefused("user_id");
      return Changed(changed, "series_id") ? CheckOwnSeries(lookups, after) : Allow();
    }
    if (role != BookRole::kCoAuthor) return TableRefused("books");
    auto columns = OnlyColumns(
        changed, {"subtitle", "author", "description", "genre", "book_type", "target_word_count",
                  "cover_image_url", "world_map_url", "book_overview", "writing_goals", "status"});
    if (!columns.ok()) return columns;
    // A co-author may activate a planned book, nothing else of its status.
    if (Changed(changed, "status") &&
        (before.Text("status") != "planning" || after.Text("status") != "draft")) {
      return ColumnRefused("status");
    }
    return Allow();
  }

  ApiStatus Delete(AccessLookups& lookups, const Row& before) const override {
    ASSIGN_OR_RETURN(auto role, RoleVia(lookups, kBookItself, before));
    if (role != BookRole::kOwner) return TableRefused("books");
    return Allow();
  }

 private:
  // A pending, unexpired invitation to the caller's e-mail.
  static void Invited(SqlWriter& sql, const AccessContext& context, std::string_view alias) {
    sql << "EXISTS (SELECT 1 FROM \"book_invitations\" AS pi WHERE pi.\"book_id\" = ";
    sql.Column(alias, "id") << " AND pi.\"status\" = 'pending' AND pi.\"expires_at\" > ";
    Now(sql, context);
    sql << " AND pi.\"email\" = ";
    MyEmail(sql, context);
    sql << ")";
  }

  // Listed on its owner's enabled, active author page.
  static void OnAuthorPage(SqlWriter& sql, std::string_view alias) {
    sql << "(";
    sql.Column(alias, "is_public")
        << " AND EXISTS (SELECT 1 FROM \"profiles\" AS po WHERE po.\"id\" = ";
    sql.Column(alias, "user_id")
        << " AND po.\"is_author_profile_enabled\" AND NOT po.\"is_deactivated\"))";
  }
};

// Chapters point at a part of their own book (SAME-BOOK).
class ChaptersPolicy final : public BookTablePolicy {
 public:
  ChaptersPolicy()
      : BookTablePolicy("chapters", kHoldsBookId, BookRole::kViewer, BookRole::kEditor) {}

 protected:
  ApiStatus Insert(AccessLookups& lookups, const Row& row) const override {
    auto allowed = BookTablePolicy::Insert(lookups, row);
    if (!allowed.ok()) return allowed;
    return PartInSameBook(lookups, row);
  }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = BookTablePolicy::Update(lookups, before, after, changed);
    if (!allowed.ok()) return allowed;
    if (!Changed(changed, "part_id") && !Changed(changed, "book_id")) return Allow();
    return PartInSameBook(lookups, after);
  }

 private:
  static ApiStatus PartInSameBook(AccessLookups& lookups, const Row& row) {
    const auto& part = row.Get("part_id");
    if (!part) return Allow();
    SqlWriter sql(lookups.transaction().engine());
    sql << "SELECT \"book_id\" FROM \"parts\" WHERE \"id\" = ";
    sql.TypedParam(ColumnType::kUuid, *part);
    ASSIGN_OR_RETURN(auto book, lookups.Scalar(std::move(sql).Finish()));
    // A part that does not exist is the foreign key's to report.
    if (book && *book != row.Text("book_id")) return RowRefused("chapters");
    return Allow();
  }
};

// A section may move between chapters of its own book only.
class SectionsPolicy final : public BookTablePolicy {
 public:
  SectionsPolicy()
      : BookTablePolicy("sections", kThroughChapter, BookRole::kViewer, BookRole::kEditor) {}

 protected:
  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row& after,
                   const std::vector<std::string>& changed) const override {
    auto allowed = BookTablePolicy::Update(lookups, before, after, changed);
    if (!allowed.ok() || !Changed(changed, "chapter_id")) return allowed;
    ASSIGN_OR_RETURN(auto from, BookIdOf(lookups, path(), before));
    ASSIGN_OR_RETURN(auto to, BookIdOf(lookups, path(), after));
    if (from != to) return RowRefused("sections");
    return Allow();
  }
};

// History is immutable: rows go only with their section.
class SectionVersionsPolicy final : public BookTablePolicy {
 public:
  SectionVersionsPolicy()
      : BookTablePolicy("section_versions", kThroughSection, BookRole::kEditor, BookRole::kEditor) {
  }

 protected:
  ApiStatus Update(AccessLookups&, const Row&, const Row&,
                   const std::vector<std::string>&) const override {
    return TableRefused("section_versions");
  }
  ApiStatus Delete(AccessLookups&, const Row&) const override {
    return TableRefused("section_versions");
  }
};

}  // namespace

void AddManuscriptPolicies(AccessPolicies& policies) {
  policies.Add("books", std::make_unique<BooksPolicy>());
  AddPolicy<BookTablePolicy>(policies, "parts", kHoldsBookId, BookRole::kViewer, BookRole::kEditor);
  policies.Add("chapters", std::make_unique<ChaptersPolicy>());
  policies.Add("sections", std::make_unique<SectionsPolicy>());
  policies.Add("section_versions", std::make_unique<SectionVersionsPolicy>());
}

}  // namespace lumeric::rest::access
