// Accounts and profile: profiles (SELF, a SIGNED-IN projection, a PUBLIC projection of enabled
// author pages), user_roles (SELF read, ADMIN), user_onboarding (SELF), and the e-mail flow
// switches (SIGNED-IN read, ADMIN).
#include <array>

#include "rest/access_rules.h"

namespace lumeric::rest::access {
namespace {

// What anonymous callers see of an enabled author page.
constexpr std::array<std::string_view, 13> kPublicProfileColumns = {"id",
                                                                    "pen_name",
                                                                    "avatar_url",
                                                                    "author_slug",
                                                                    "tagline",
                                                                    "genres",
                                                                    "short_bio",
                                                                    "long_bio",
                                                                    "website_url",
                                                                    "social_twitter",
                                                                    "social_instagram",
                                                                    "social_tiktok",
                                                                    "featured_project_id"};

// What every signed-in caller sees of any profile, besides the reduced metadata.
constexpr std::array<std::string_view, 16> kSignedInProfileColumns = {"id",
                                                                      "pen_name",
                                                                      "full_name",
                                                                      "avatar_url",
                                                                      "created_at",
                                                                      "is_author_profile_enabled",
                                                                      "author_slug",
                                                                      "tagline",
                                                                      "genres",
                                                                      "short_bio",
                                                                      "long_bio",
                                                                      "website_url",
                                                                      "social_twitter",
                                                                      "social_instagram",
                                                                      "social_tiktok",
                                                                      "featured_project_id"};

// The metadata keys of the signed-in projection; constants of ours, safe as SQL literals.
constexpr std::string_view kSharedMetadataKeys =
    "('handle', 'bio', 'community_tags', 'community_avatar_url', 'avatar_url')";

// Anonymous callers see only author pages that are enabled and not deactivated, and only their
// public columns. Signed-in callers see every row, but columns outside the signed-in list are
// filtered per value: owner or admin, with extra rules for email and metadata.
class ProfilesPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    // A signed-in caller sees every row; what each caller may read is decided per column in Column
    // instead.
    if (context.signed_in()) {
      sql << "TRUE";
      return;
    }
    // An anonymous caller sees a row only when both flags hold: the page is enabled and the
    // profile is not deactivated.
    sql.Column(alias, "is_author_profile_enabled") << " AND NOT ";
    sql.Column(alias, "is_deactivated");
  }

  void Column(SqlWriter& sql, const AccessContext& context, std::string_view alias,
              const schema::Column& column) const override {
    if (!context.signed_in()) {
      if (Listed(column.name, kPublicProfileColumns)) {
        sql.Column(alias, column.name);
      } else {
        // Typed like the column, so every later expression over it stays valid.
        sql << "CASE WHEN FALSE THEN ";
        sql.Column(alias, column.name) << " END";
      }
      return;
    }
    if (Listed(column.name, kSignedInProfileColumns)) {
      sql.Column(alias, column.name);
      return;
    }
    // Builds CASE WHEN (owner or admin) [OR book-owner EXISTS] THEN column [ELSE reduced metadata]
    // END. With no ELSE, a caller who fails the test gets NULL; a stranger reading `email` gets
    // NULL.
    sql << "CASE WHEN ";
    FullAccess(sql, context, alias);
    if (column.name == "email") {
      // A book owner reads the e-mail of the people on the owner's books.
      sql << " OR EXISTS (SELECT 1 FROM \"book_collaborators\" AS pbc JOIN \"books\" AS pbb ON "
             "pbb.\"id\" = pbc.\"book_id\" WHERE pbc.\"user_id\" = ";
      sql.Column(alias, "id") << " AND pbb.\"user_id\" = ";
      Me(sql, context);
      sql << ")";
    }
    sql << " THEN ";
    sql.Column(alias, column.name);
    if (column.name == "metadata") {
      sql << " ELSE ";
      // A non-owner reads `metadata` reduced to the shared keys instead of NULL.
      SharedMetadata(sql, alias);
    }
    sql << " END";
  }

  // Clients never create profile rows.
  ApiStatus Insert(AccessLookups&, const Row&) const override { return RowRefused("profiles"); }

  ApiStatus Update(AccessLookups& lookups, const Row& before, const Row&,
                   const std::vector<std::string>& changed) const override {
    // Only the profile's own user may change it, and only through the listed columns; `email`,
    // `id` and `created_at` are absent from the list.
    if (!IsMine(lookups, before, "id")) return TableRefused("profiles");
    return OnlyColumns(
        changed, {"full_name", "pen_name", "metadata", "has_seen_community_intro", "is_deactivated",
                  "is_author_profile_enabled", "author_slug", "tagline", "genres", "short_bio",
                  "long_bio", "website_url", "social_twitter", "social_instagram", "social_tiktok",
                  "featured_project_id"});
  }

  // Nobody deletes a profile from a client, not even an admin.
  ApiStatus Delete(AccessLookups&, const Row&) const override { return TableRefused("profiles"); }

 private:
  static void FullAccess(SqlWriter& sql, const AccessContext& context, std::string_view alias) {
    // The parentheses keep owner-or-admin as one term when the email EXISTS clause is appended
    // with OR.
    sql << "(";
    Owns(sql, context, alias, "id");
    sql << " OR ";
    Admin(sql, context);
    sql << ")";
  }

  // The metadata object reduced to the shared keys (`{}` when it has none of them).
  static void SharedMetadata(SqlWriter& sql, std::string_view alias) {
    // jsonb_object_agg returns NULL when no key matches, hence the COALESCE to '{}'.
    if (sql.postgres()) {
      sql << "(SELECT COALESCE(jsonb_object_agg(pm.key, pm.value), '{}'::jsonb) FROM "
             "jsonb_each(";
      sql.Column(alias, "metadata") << ") AS pm WHERE pm.key IN " << kSharedMetadataKeys << ")";
    } else {
      // json() around `->` keeps each value as JSON, so objects and arrays are not turned into
      // quoted strings.
      sql << "(SELECT json_group_object(pm.key, json(";
      sql.Column(alias, "metadata") << " -> pm.key)) FROM json_each(";
      sql.Column(alias, "metadata") << ") AS pm WHERE pm.key IN " << kSharedMetadataKeys << ")";
    }
  }
};

// A user reads their own role rows and an admin reads all of them. Every write goes through
// AdminOnly, with the refusal that names the row for inserts and the table for updates and
// deletes.
class UserRolesPolicy final : public TablePolicy {
 protected:
  void Visible(SqlWriter& sql, const AccessContext& context,
               std::string_view alias) const override {
    Owns(sql, context, alias, "user_id");
    sql << " OR ";
    Admin(sql, context);
  }

  ApiStatus Insert(AccessLookups& lookups, const Row&) const override {
    return AdminOnly(lookups, RowRefused("user_roles"));
  }
  ApiStatus Update(AccessLookups& lookups, const Row&, const Row&,
                   const std::vector<std::string>&) const override {
    return AdminOnly(lookups, TableRefused("user_roles"));
  }
  ApiStatus Delete(AccessLookups& lookups, const Row&) const override {
    return AdminOnly(lookups, TableRefused("user_roles"));
  }
};

}  // namespace

// Each table name is bound to exactly one policy here; user_onboarding lets a user insert and
// update only rows whose user_id is theirs, and email_flow_settings is managed by admins.
void AddAccountPolicies(AccessPolicies& policies) {
  policies.Add("profiles", std::make_unique<ProfilesPolicy>());
  policies.Add("user_roles", std::make_unique<UserRolesPolicy>());
  // A SELF upsert on user_id is accepted besides the row made at sign-up.
  AddPolicy<SelfPolicy>(policies, "user_onboarding", "user_id",
                        SelfRules{.insert = true, .update = true});
  AddPolicy<AdminManagedPolicy>(policies, "email_flow_settings");
}

}  // namespace lumeric::rest::access
