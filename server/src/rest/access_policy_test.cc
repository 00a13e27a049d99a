/*
 * Exercises the access policies end to end through REST calls, once per database engine, on a
 * BookWorld fixture of one book, its chapter and section, and a user per role. AccessTest's
 * helpers turn a reply into an Outcome (rows written, refused with 42501, or no visible row
 * matched), test visibility of one id, and create rows as the book's owner. Two completeness tests
 * compare the registry with the catalogue and the shared JSON matrix, and check that every
 * identifier a rule renders exists. One test walks the matrix for every table that gives a sample
 * row; the rest trace single rules such as column limits on co-authors, invitations, profile
 * projections, personal rows, telemetry and series entities.
 */
#include "rest/access_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "rest/testing/rest_test.h"

namespace lumeric::rest {
namespace {

using testing::BookWorld;
using testing::kRoles;
using testing::Request;
using testing::Role;
using testing::RoleName;
using testing::Service;
using testing::User;

// What a write did: `ok` (rows written), `denied` (42501), `none` (no visible row matched).
enum class Outcome { kOk, kDenied, kNone };

// The strings match the words the matrix uses for writes, so outcomes compare directly with
// Expected.
std::string OutcomeName(Outcome outcome) {
  return outcome == Outcome::kOk ? "ok" : outcome == Outcome::kDenied ? "denied" : "none";
}

class AccessTest : public testing::BookWorldTest {
 protected:
  Outcome Write(Role role, const Request& request) {
    // Forcing return=representation makes a write that matched no visible row reply with an empty
    // array, which is how kNone differs from kOk.
    Request asked = request;
    asked.prefer = "return=representation";
    auto reply = Call(As(world_, role), asked);
    // Any failure is counted as kDenied, but a code other than 42501 is also recorded as a test
    // failure.
    if (!reply.ok()) {
      EXPECT_EQ(reply.error().code, "42501") << reply.error().message;
      return Outcome::kDenied;
    }
    return boost::json::parse(reply->body).as_array().empty() ? Outcome::kNone : Outcome::kOk;
  }

  bool Sees(Role role, const std::string& table, const std::string& id) {
    // Filters on the id and selects only id; an empty array means the row is hidden from that
    // role.
    return !Json(As(world_, role), {.path = table, .query = "select=id&id=eq." + id})
                .as_array()
                .empty();
  }

  // Inserts a row as the owner through the engine and returns its id.
  std::string MakeAsOwner(const std::string& table, const std::string& body) {
    // Expects the insert to return exactly one row at least; at(0) throws when it returns none.
    const auto rows = Json(User(world_.owner), {.method = "POST",
                                                .path = table,
                                                .query = "select=id",
                                                .body = body,
                                                .prefer = "return=representation"});
    return std::string(rows.as_array().at(0).as_object().at("id").as_string());
  }
};

// The shared matrix (tests/access_matrix.json): per table, what each role of kRoles (in its
// order) may do to a row.
const boost::json::object& Matrix() {
  // Read and parsed once per test binary from the path in LUMERIC_ACCESS_MATRIX.
  static const boost::json::value matrix = [] {
    std::ifstream file(LUMERIC_ACCESS_MATRIX);
    std::stringstream text;
    text << file.rdbuf();
    return boost::json::parse(text.str());
  }();
  return matrix.as_object().at("tables").as_object();
}

// `row` with the matrix's placeholders filled in for `me` (empty for the anonymous role).
std::string RowBody(const boost::json::object& row, const BookWorld& world, const std::string& me) {
  // Replaces the placeholders $book, $chapter and $section with the fixture's ids and $me with
  // `me` or JSON null; every other value, string or not, is copied unchanged. Non-string values
  // are compared as an empty view, so they never match a placeholder.
  boost::json::object body;
  for (const auto& [column, value] : row) {
    const std::string_view text = value.is_string() ? value.get_string() : std::string_view();
    if (text == "$book") {
      body[column] = world.book;
    } else if (text == "$chapter") {
      body[column] = world.chapter;
    } else if (text == "$section") {
      body[column] = world.section;
    } else if (text == "$me") {
      body[column] = me.empty() ? boost::json::value(nullptr) : boost::json::value(me);
    } else {
      body[column] = value;
    }
  }
  return boost::json::serialize(body);
}

std::string Expected(const boost::json::object& rules, const char* action, size_t role) {
  // Picks the role's entry of one action's array; for example action "read" with index r yields
  // "visible" or "hidden". A missing action or short array throws.
  return std::string(rules.at(action).as_array().at(role).as_string());
}

// Every table a client can reach has a rule and a row of the matrix, and the matrix names no
// other table; internal tables have no rule.
TEST(AccessCompletenessTest, EveryExposedTableHasARuleAndARowOfTheMatrix) {
  // The exposed names are kept so the matrix can be checked in the other direction.
  std::set<std::string> exposed;
  for (const schema::Table& table : schema::Catalogue::Current().tables()) {
    const TablePolicy* policy = AccessPolicies::Default().Find(table.name);
    // An internal table must have no policy at all, so Find keeps clients away from it.
    if (!table.exposed) {
      EXPECT_EQ(policy, nullptr) << table.name << " is internal but has an access rule";
      continue;
    }
    exposed.insert(table.name);
    EXPECT_NE(policy, nullptr) << table.name << " has no access rule";
    EXPECT_TRUE(Matrix().contains(table.name))
        << table.name << " has no row in " << LUMERIC_ACCESS_MATRIX;
  }
  // Each matrix entry must name an exposed table.
  for (const auto& [name, entry] : Matrix()) {
    EXPECT_TRUE(exposed.contains(std::string(name)))
        << LUMERIC_ACCESS_MATRIX << " names " << name << ", which no client can reach";
  }
}

// The tables and columns a rule's SQL names exist: every quoted name the rule renders (its read
// predicate, each column as a caller sees it, the standing read with write targets) is a table of
// the catalogue or a column of a table the same SQL names (the rule's own table included).
TEST(AccessCompletenessTest, RulesNameOnlyTablesAndColumnsOfTheCatalogue) {
  const schema::Catalogue& catalogue = schema::Catalogue::Current();
  // Rules render differently for signed-in and anonymous callers and for each engine, so every
  // combination is rendered.
  const Caller signed_in = testing::User("u");
  const Caller anonymous{};
  const std::regex quoted("\"([^\"]+)\"");
  for (const schema::Table& table : catalogue.tables()) {
    const TablePolicy* policy = AccessPolicies::Default().Find(table.name);
    if (policy == nullptr) continue;
    for (const Caller* caller : {&signed_in, &anonymous}) {
      // The instant 0 is enough here: only the rendered names are checked, not what the SQL
      // selects.
      const AccessContext context{*caller, 0};
      for (const db::Engine engine : db::testing::kBothEngines) {
        SqlWriter sql(engine);
        policy->RenderVisible(sql, context, "t");
        for (const schema::Column& column : table.columns) {
          sql << ", ";
          policy->RenderColumn(sql, context, "t", column);
        }
        // The standing cells are appended too, so names a rule uses only for write targets are
        // checked as well.
        policy->RenderStanding(sql, context, "t");
        const std::string text = std::move(sql).Finish().text;
        std::set<std::string> names;
        // The rule's own table always counts as named, even when its SQL never quotes it.
        std::vector<const schema::Table*> named = {&table};
        // Each quoted identifier that is a catalogue table joins `named`; the rest must be
        // columns. For example `"book_collaborators" AS c WHERE c."book_id"` adds
        // book_collaborators and leaves book_id to check.
        for (auto match = std::sregex_iterator(text.begin(), text.end(), quoted);
             match != std::sregex_iterator(); ++match) {
          const std::string name = (*match)[1];
          if (const schema::Table* other = catalogue.FindTable(name)) {
            named.push_back(other);
          } else {
            names.insert(name);
          }
        }
        for (const std::string& name : names) {
          // A column passes when any named table has it; which table the alias refers to is not
          // checked.
          const bool known = std::any_of(named.begin(), named.end(), [&](const auto* t) {
            return t->FindColumn(name) != nullptr;
          });
          EXPECT_TRUE(known) << table.name << "'s rule names \"" << name
                             << "\", a column of none of the tables it names:\n"
                             << text;
        }
      }
    }
  }
}

TEST_P(AccessTest, BookTablesFollowTheirRules) {
  for (const auto& [table_name, entry] : Matrix()) {
    const boost::json::object& rules = entry.as_object();
    // Entries without a sample row are left to the specific tests below.
    if (!rules.contains("row")) continue;
    const std::string table(table_name);
    const boost::json::object& row = rules.at("row").as_object();
    const std::string change = boost::json::serialize(rules.at("change"));
    for (size_t r = 0; r < std::size(kRoles); ++r) {
      const Role role = kRoles[r];
      const std::string what = table + " as " + RoleName(role);
      // A fresh target per role, because the previous role's delete may have removed the last one.
      const std::string target = MakeAsOwner(table, RowBody(row, world_, world_.owner));
      EXPECT_EQ(Sees(role, table, target) ? "visible" : "hidden", Expected(rules, "read", r))
          << what << " reading";
      // An empty `me` makes RowBody write null for $me, as an anonymous insert would send.
      const std::string me = role == Role::kAnonymous ? "" : As(world_, role).user_id;
      EXPECT_EQ(OutcomeName(Write(
                    role, {.method = "POST", .path = table, .body = RowBody(row, world_, me)})),
                Expected(rules, "insert", r))
          << what << " inserting";
      EXPECT_EQ(
          OutcomeName(Write(
              role,
              {.method = "PATCH", .path = table, .query = "id=eq." + target, .body = change})),
          Expected(rules, "update", r))
          << what << " updating";
      EXPECT_EQ(
          OutcomeName(Write(role, {.method = "DELETE", .path = table, .query = "id=eq." + target})),
          Expected(rules, "delete", r))
          << what << " deleting";
      // The owner still sees the target unless the delete was expected to succeed; for example an
      // expected "denied" leaves it visible.
      EXPECT_EQ(Sees(Role::kOwner, table, target), Expected(rules, "delete", r) != "ok")
          << what << " row after the delete";
    }
  }
}

TEST_P(AccessTest, BooksReadByMembersChangedByRoleDeletedByTheOwner) {
  using enum Outcome;
  // Each array holds one expected entry per role of kRoles, in that order; `describe` is the PATCH
  // of the description and `remove` the delete of a second book.
  const std::array<bool, 6> reads = {true, true, true, true, false, false};
  const std::array<Outcome, 6> describe = {kOk, kOk, kDenied, kDenied, kNone, kNone};
  const std::array<Outcome, 6> remove = {kOk, kDenied, kDenied, kDenied, kNone, kNone};
  for (size_t r = 0; r < std::size(kRoles); ++r) {
    const Role role = kRoles[r];
    EXPECT_EQ(Sees(role, "books", world_.book), reads[r]) << RoleName(role);
    EXPECT_EQ(OutcomeName(Write(role, {.method = "PATCH",
                                       .path = "books",
                                       .query = "id=eq." + world_.book,
                                       .body = R"js({"description":"d"})js"})),
              OutcomeName(describe[r]))
        << RoleName(role);
    // Each role tries to delete its own new book, since a delete that succeeds would remove the
    // world's book for the roles after it.
    const std::string doomed = MakeAsOwner("books", R"js({"title":"Doomed"})js");
    for (const auto& [user, name] :
         {std::pair{world_.co_author, "co_author"}, std::pair{world_.editor, "editor"},
          std::pair{world_.viewer, "viewer"}}) {
      // Collaborators are added through the service, as clients may not grant access, so every
      // role meets a book with all three collaborator roles.
      InsertAsService("book_collaborators",
                      {{"book_id", doomed}, {"user_id", user}, {"role", std::string(name)}});
    }
    EXPECT_EQ(
        OutcomeName(Write(role, {.method = "DELETE", .path = "books", .query = "id=eq." + doomed})),
        OutcomeName(remove[r]))
        << RoleName(role);
  }
}

TEST_P(AccessTest, CoAuthorsChangeOnlyTheirColumnsButMaySendStoredValues) {
  const Caller co_author = As(world_, Role::kCoAuthor);
  const std::string book = "id=eq." + world_.book;
  struct Case {
    std::string name;
    std::string body;
    std::string refused_column;  // empty: allowed
  };
  // "The Long Road" is the stored title, so sending it is no change and does not trip the title
  // limit. current_word_count is a service column, which never appears among the changed columns
  // and so is never refused.
  const std::vector<Case> cases = {
      {"rename", R"js({"title":"Mine now"})js", "title"},
      {"same title and a genre", R"js({"title":"The Long Road","genre":"Fantasy"})js", ""},
      {"make public", R"js({"is_public":true})js", "is_public"},
      {"activate", R"js({"status":"draft"})js", ""},
      {"back to planning", R"js({"status":"planning"})js", "status"},
      {"word total is the service's", R"js({"current_word_count":5})js", ""},
  };
  for (const auto& c : cases) {
    auto reply =
        Call(co_author, {.method = "PATCH", .path = "books", .query = book, .body = c.body});
    if (c.refused_column.empty()) {
      EXPECT_TRUE(reply.ok()) << c.name << ": " << reply.error().message;
    } else {
      ASSERT_FALSE(reply.ok()) << c.name;
      EXPECT_EQ(reply.error().code, "42501") << c.name;
      EXPECT_EQ(reply.error().message, "permission denied for column " + c.refused_column)
          << c.name;
    }
  }
}

TEST_P(AccessTest, BooksAreMadeOnlyForTheCaller) {
  const Caller stranger = As(world_, Role::kStranger);
  const auto mine = Json(stranger, {.method = "POST",
                                    .path = "books",
                                    .query = "select=user_id",
                                    .body = R"js({"title":"Mine"})js",
                                    .prefer = "return=representation"});
  // The insert fills user_id with the caller's id; a forged owner id and an anonymous insert are
  // refused.
  EXPECT_EQ(mine.as_array().at(0).as_object().at("user_id").as_string(), world_.stranger);
  EXPECT_EQ(OutcomeName(Write(Role::kStranger, {.method = "POST",
                                                .path = "books",
                                                .body = R"js({"title":"Forged","user_id":")js" +
                                                        world_.owner + "\"}"})),
            "denied");
  EXPECT_EQ(OutcomeName(Write(Role::kAnonymous,
                              {.method = "POST", .path = "books", .body = R"js({"title":"x"})js"})),
            "denied");
}

TEST_P(AccessTest, CollaboratorRowsAndInvitations) {
  for (const Role role : {Role::kOwner, Role::kCoAuthor, Role::kEditor, Role::kViewer}) {
    // Each member sees the book's three collaborator rows.
    EXPECT_EQ(Json(As(world_, role), {.path = "book_collaborators", .query = "select=role"})
                  .as_array()
                  .size(),
              3u)
        << RoleName(role);
  }
  EXPECT_TRUE(Json(As(world_, Role::kStranger), {.path = "book_collaborators"}).as_array().empty());
  // Filters on both book_id and user_id to reach the editor's collaborator row.
  const std::string editor_row = "book_id=eq." + world_.book + "&user_id=eq." + world_.editor;
  EXPECT_EQ(OutcomeName(Write(Role::kCoAuthor, {.method = "PATCH",
                                                .path = "book_collaborators",
                                                .query = editor_row,
                                                .body = R"js({"role":"co_author"})js"})),
            "denied");
  // The owner may demote a collaborator, but no client may grant the "owner" role.
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, {.method = "PATCH",
                                             .path = "book_collaborators",
                                             .query = editor_row,
                                             .body = R"js({"role":"viewer"})js"})),
            "ok");
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, {.method = "PATCH",
                                             .path = "book_collaborators",
                                             .query = editor_row,
                                             .body = R"js({"role":"owner"})js"})),
            "denied");

  // OD-27: nobody grants access from a client; an invitee joins only with the invited role.
  const std::string joiner = CreateUser("joiner@example.test");
  const Caller client = User(joiner);
  // Yields "ok" or the error code, so refusals other than 42501 show up in the comparison.
  auto join = [&](const std::string& role) {
    Request request{.method = "POST",
                    .path = "book_collaborators",
                    .body = R"js({"book_id":")js" + world_.book + R"js(","user_id":")js" + joiner +
                            R"js(","role":")js" + role + "\"}",
                    .prefer = "return=representation"};
    auto reply = Call(client, request);
    return reply.ok() ? std::string("ok") : reply.error().code;
  };
  // Without an invitation the new account cannot add itself.
  EXPECT_EQ(join("editor"), "42501");
  // The invitation is sent with a padded upper-case address; the read that follows expects it
  // trimmed and lower-cased, and visible to the invitee's account.
  ASSERT_TRUE(
      Call(Service(), {.method = "POST",
                       .path = "book_invitations",
                       .body = R"js({"book_id":")js" + world_.book +
                               R"js(","email":"  JOINER@example.test ","role":"editor"})js"})
          .ok());
  EXPECT_EQ(Json(client, {.path = "book_invitations", .query = "select=email,role,status"}),
            boost::json::parse(
                R"js([{"email":"joiner@example.test","role":"editor","status":"pending"}])js"));
  EXPECT_TRUE(Json(As(world_, Role::kCoAuthor), {.path = "book_invitations"}).as_array().empty());
  // An invitee reads the book, but its status column comes back null.
  EXPECT_EQ(Json(client, {.path = "books", .query = "select=id,title,status"}),
            boost::json::parse(R"js([{"id":")js" + world_.book +
                               R"js(","title":"The Long Road","status":null}])js"));
  // Joining is allowed only with the invited role: co_author is refused, editor succeeds.
  EXPECT_EQ(join("co_author"), "42501");
  EXPECT_EQ(join("editor"), "ok");
  // Only the invitee may accept; the owner's PATCH is refused and the invitee's succeeds.
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, {.method = "PATCH",
                                             .path = "book_invitations",
                                             .query = "book_id=eq." + world_.book,
                                             .body = R"js({"status":"accepted"})js"})),
            "denied");
  auto accepted = Call(client, {.method = "PATCH",
                                .path = "book_invitations",
                                .query = "book_id=eq." + world_.book,
                                .body = R"js({"status":"accepted"})js"});
  EXPECT_TRUE(accepted.ok()) << accepted.error().message;
  // Invitations are created only by the service; even the owner is refused.
  EXPECT_EQ(OutcomeName(Write(Role::kOwner,
                              {.method = "POST",
                               .path = "book_invitations",
                               .body = R"js({"book_id":")js" + world_.book +
                                       R"js(","email":"x@example.test","role":"viewer"})js"})),
            "denied");
}

TEST_P(AccessTest, ReaderFeedbackIsPrivateToTheOwnerAndItsWriter) {
  // The viewer's feedback is readable by the book's owner and its writer, not by the editor or
  // co-author.
  const auto feedback =
      Json(As(world_, Role::kViewer),
           {.method = "POST",
            .path = "comments",
            .query = "select=id",
            .body = R"js({"section_id":")js" + world_.section + R"js(","book_id":")js" +
                    world_.book + R"js(","content":"Loved it","comment_type":"viewer_feedback"})js",
            .prefer = "return=representation"});
  const std::string id(feedback.as_array().at(0).as_object().at("id").as_string());
  EXPECT_TRUE(Sees(Role::kOwner, "comments", id));
  EXPECT_TRUE(Sees(Role::kViewer, "comments", id));
  EXPECT_FALSE(Sees(Role::kEditor, "comments", id));
  EXPECT_FALSE(Sees(Role::kCoAuthor, "comments", id));
}

TEST_P(AccessTest, ProfilesShowProjectionsThatFiltersCannotProbe) {
  const Caller owner = As(world_, Role::kOwner);
  const Caller stranger = As(world_, Role::kStranger);
  // Sets a pen name and metadata with a private timezone to see what each caller's projection
  // keeps.
  ASSERT_TRUE(
      Call(owner, {.method = "PATCH",
                   .path = "profiles",
                   .query = "id=eq." + world_.owner,
                   .body = R"js({"pen_name":"Quill","metadata":{"bio":"b","timezone":"UTC"}})js"})
          .ok());
  EXPECT_EQ(
      Json(owner, {.path = "profiles", .query = "select=email,metadata&id=eq." + world_.owner}),
      boost::json::parse(
          R"js([{"email":"owner@example.test","metadata":{"bio":"b","timezone":"UTC"}}])js"));
  // A stranger gets a null e-mail and metadata reduced to `bio`.
  EXPECT_EQ(
      Json(stranger,
           {.path = "profiles", .query = "select=email,pen_name,metadata&id=eq." + world_.owner}),
      boost::json::parse(R"js([{"email":null,"pen_name":"Quill","metadata":{"bio":"b"}}])js"));
  // Filtering on the hidden e-mail finds nothing, because filters see the masked value.
  EXPECT_TRUE(Json(stranger, {.path = "profiles", .query = "email=eq.owner@example.test"})
                  .as_array()
                  .empty());
  // The owner of a book reads the e-mail of its collaborators.
  EXPECT_EQ(Json(owner, {.path = "profiles", .query = "select=email&id=eq." + world_.editor}),
            boost::json::parse(R"js([{"email":"editor@example.test"}])js"));
  // Before the author page is enabled, an anonymous caller reads no profile at all.
  EXPECT_TRUE(Json(testing::Anonymous(), {.path = "profiles"}).as_array().empty());
  EXPECT_EQ(OutcomeName(Write(Role::kStranger, {.method = "PATCH",
                                                .path = "profiles",
                                                .query = "id=eq." + world_.owner,
                                                .body = R"js({"pen_name":"x"})js"})),
            "denied");
  // The owner cannot create a profile row under another account's id.
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, {.method = "POST",
                                             .path = "profiles",
                                             .body = R"js({"id":")js" + world_.stranger +
                                                     R"js(","email":"x@example.test"})js"})),
            "denied");

  // An enabled author page shows its public columns to anyone, and its listed books.
  ASSERT_TRUE(
      Call(owner, {.method = "PATCH",
                   .path = "profiles",
                   .query = "id=eq." + world_.owner,
                   .body = R"js({"is_author_profile_enabled":true,"author_slug":"quill"})js"})
          .ok());
  ASSERT_TRUE(Call(owner, {.method = "PATCH",
                           .path = "books",
                           .query = "id=eq." + world_.book,
                           .body = R"js({"is_public":true,"description":"secret"})js"})
                  .ok());
  // After enabling the author page, an anonymous caller reads the public columns with the e-mail
  // still null, and the public book with its description null.
  EXPECT_EQ(Json(testing::Anonymous(),
                 {.path = "profiles", .query = "select=author_slug,email,pen_name"}),
            boost::json::parse(R"js([{"author_slug":"quill","email":null,"pen_name":"Quill"}])js"));
  EXPECT_EQ(
      Json(testing::Anonymous(), {.path = "books", .query = "select=title,status,description"}),
      boost::json::parse(
          R"js([{"title":"The Long Road","status":"planning","description":null}])js"));
}

TEST_P(AccessTest, PersonalRowsBelongToTheirOwner) {
  struct Case {
    std::string table;
    // With `make` empty the test relies on the row made at sign-up.
    std::string make;  // empty: the row exists from sign-up
    std::string change;
  };
  const std::vector<Case> cases = {
      {"user_onboarding", "", R"js({"onboarding_complete":true})js"},
      {"daily_word_counts", R"js({"date":"2026-03-03","words_written":1})js",
       R"js({"words_written":2})js"},
      {"user_platform_activity",
       R"js({"platform":"web","last_active_at":"2026-03-03T10:00:00Z"})js",
       R"js({"app_version":"2"})js"},
      {"sparkjar_ideas", R"js({"title":"An idea","body":"<p>x</p>"})js",
       R"js({"is_pinned":true})js"},
  };
  for (const auto& c : cases) {
    if (!c.make.empty()) {
      ASSERT_TRUE(
          Call(As(world_, Role::kOwner), {.method = "POST", .path = c.table, .body = c.make}).ok())
          << c.table;
    }
    const std::string mine = "user_id=eq." + world_.owner;
    EXPECT_EQ(Json(As(world_, Role::kOwner), {.path = c.table}).as_array().size(), 1u) << c.table;
    EXPECT_TRUE(
        Json(As(world_, Role::kStranger), {.path = c.table, .query = mine}).as_array().empty())
        << c.table;
    EXPECT_TRUE(Json(testing::Anonymous(), {.path = c.table}).as_array().empty()) << c.table;
    // A stranger's PATCH finds no visible row, so the outcome is "none" rather than a refusal.
    EXPECT_EQ(
        OutcomeName(Write(Role::kStranger,
                          {.method = "PATCH", .path = c.table, .query = mine, .body = c.change})),
        "none")
        << c.table;
    EXPECT_EQ(
        OutcomeName(Write(Role::kOwner,
                          {.method = "PATCH", .path = c.table, .query = mine, .body = c.change})),
        "ok")
        << c.table;
    if (!c.make.empty()) {
      // Drops the closing brace of `make` and appends the owner's user_id; for example
      // {"words_written":1} becomes {"words_written":1,"user_id":"<owner>"}.
      const std::string forged =
          c.make.substr(0, c.make.size() - 1) + R"js(,"user_id":")js" + world_.owner + "\"}";
      EXPECT_EQ(
          OutcomeName(Write(Role::kStranger, {.method = "POST", .path = c.table, .body = forged})),
          "denied")
          << c.table;
    }
  }
}

TEST_P(AccessTest, RolesChallengesSessionsAndDesktopEvents) {
  // A user reads their own roles only, so the owner, with none, reads an empty list and may not
  // grant themselves admin.
  InsertAsService("user_roles", {{"user_id", world_.editor}, {"role", "moderator"}});
  EXPECT_EQ(Json(As(world_, Role::kEditor), {.path = "user_roles", .query = "select=role"}),
            boost::json::parse(R"js([{"role":"moderator"}])js"));
  EXPECT_TRUE(Json(As(world_, Role::kOwner), {.path = "user_roles"}).as_array().empty());
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, {.method = "POST",
                                             .path = "user_roles",
                                             .body = R"js({"user_id":")js" + world_.owner +
                                                     R"js(","role":"admin"})js"})),
            "denied");

  // One active challenge ending far ahead and one inactive past one; a signed-in caller sees only
  // the first, an anonymous caller neither.
  const std::string challenge = InsertAsService("writing_challenges", {{"name", "December"},
                                                                       {"start_date", "2026-12-01"},
                                                                       {"end_date", "2099-12-31"},
                                                                       {"word_goal", "50000"}});
  InsertAsService("writing_challenges", {{"name", "Over"},
                                         {"start_date", "2020-01-01"},
                                         {"end_date", "2020-01-31"},
                                         {"word_goal", "1"},
                                         {"is_active", "false"}});
  EXPECT_EQ(Json(As(world_, Role::kStranger), {.path = "writing_challenges"}).as_array().size(),
            1u);
  EXPECT_TRUE(Json(testing::Anonymous(), {.path = "writing_challenges"}).as_array().empty());
  const std::string join =
      R"js({"challenge_id":")js" + challenge + R"js(","baseline_word_count":999999})js";
  // The baseline sent (999999) is not kept: the row returns 2 with status active.
  const auto joined = Json(As(world_, Role::kOwner), {.method = "POST",
                                                      .path = "user_challenge_participants",
                                                      .query = "select=baseline_word_count,status",
                                                      .body = join,
                                                      .prefer = "return=representation"});
  EXPECT_EQ(joined, boost::json::parse(R"js([{"baseline_word_count":2,"status":"active"}])js"));
  auto again = Call(As(world_, Role::kOwner),
                    {.method = "POST", .path = "user_challenge_participants", .body = join});
  // Joining the same challenge twice fails with unique violation 23505.
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, "23505");
  EXPECT_TRUE(Json(As(world_, Role::kStranger), {.path = "user_challenge_participants"})
                  .as_array()
                  .empty());

  // The editor's word-count change produces a writing session credited to the editor with 48
  // words, readable by the owner but not by the viewer.
  ASSERT_TRUE(Call(As(world_, Role::kEditor), {.method = "PATCH",
                                               .path = "sections",
                                               .query = "id=eq." + world_.section,
                                               .body = R"js({"word_count":50})js"})
                  .ok());
  EXPECT_EQ(
      Json(As(world_, Role::kOwner),
           {.path = "writing_sessions", .query = "select=user_id,words_written"}),
      boost::json::parse(R"js([{"user_id":")js" + world_.editor + R"js(","words_written":48}])js"));
  EXPECT_TRUE(Json(As(world_, Role::kViewer), {.path = "writing_sessions"}).as_array().empty());
  // Clients cannot insert writing sessions directly, even the owner for their own book.
  EXPECT_EQ(
      OutcomeName(Write(
          Role::kOwner,
          {.method = "POST",
           .path = "writing_sessions",
           .body =
               R"js({"book_id":")js" + world_.book + R"js(","user_id":")js" + world_.owner +
               R"js(","started_at":"2026-01-01T00:00:00Z","last_activity_at":"2026-01-01T00:00:00Z"})js"})),
      "denied");

  // Left without its closing brace so each call appends either "}" or a user_id and "}".
  const std::string event =
      R"js({"event_type":"app_launch","platform":"linux","device_id":"d","metadata":{"is_first_launch":false})js";
  // Anonymous events with no user_id are accepted, and the owner may record one for themselves,
  // but not the stranger in the owner's name.
  EXPECT_TRUE(Call(testing::Anonymous(),
                   {.method = "POST", .path = "desktop_app_events", .body = event + "}"})
                  .ok());
  EXPECT_TRUE(
      Call(As(world_, Role::kOwner), {.method = "POST",
                                      .path = "desktop_app_events",
                                      .body = event + R"js(,"user_id":")js" + world_.owner + "\"}"})
          .ok());
  EXPECT_EQ(OutcomeName(Write(Role::kStranger,
                              {.method = "POST",
                               .path = "desktop_app_events",
                               .body = event + R"js(,"user_id":")js" + world_.owner + "\"}"})),
            "denied");
  // Any event_type other than app_first_open and app_launch is refused with 42501.
  auto other_type =
      Call(testing::Anonymous(),
           {.method = "POST",
            .path = "desktop_app_events",
            .body = R"js({"event_type":"download_click","platform":"linux","device_id":"d"})js"});
  ASSERT_FALSE(other_type.ok());
  EXPECT_EQ(other_type.error().code, "42501");
  // Only administrators read desktop events, so the owner reads none.
  EXPECT_TRUE(Json(As(world_, Role::kOwner), {.path = "desktop_app_events"}).as_array().empty());
}

// SERIES: the series owner writes its entities; the owners and co-authors of its books read
// them; a book copies entities of its own series only (SERIES-LINK), and copies outlive them.
TEST_P(AccessTest, EmailFlowsAreReadBySignedInCallersAndSwitchedByAdministrators) {
  EXPECT_EQ(Json(As(world_, Role::kStranger),
                 {.path = "email_flow_settings", .query = "select=email_type,enabled"}),
            boost::json::parse(R"js([{"email_type":"welcome","enabled":true}])js"));
  EXPECT_TRUE(Json(testing::Anonymous(), {.path = "email_flow_settings"}).as_array().empty());
  const Request off = {.method = "PATCH",
                       .path = "email_flow_settings",
                       .query = "email_type=eq.welcome",
                       .body = R"js({"enabled":false})js"};
  // The PATCH is refused until an admin role row exists for the owner; the next request's look-up
  // then finds it.
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, off)), "denied");
  InsertAsService("user_roles", {{"user_id", world_.owner}, {"role", "admin"}});
  EXPECT_EQ(OutcomeName(Write(Role::kOwner, off)), "ok");
}

TEST_P(AccessTest, SeriesEntitiesFollowTheirSeries) {
  // The world's book is moved into a new series so its owner and co-author count as members of
  // that series.
  const std::string series = MakeAsOwner("series", R"js({"name":"Saga"})js");
  ASSERT_TRUE(Call(User(world_.owner), {.method = "PATCH",
                                        .path = "books",
                                        .query = "id=eq." + world_.book,
                                        .body = R"js({"series_id":")js" + series + R"js("})js"})
                  .ok());
  const std::string other = MakeAsOwner("series", R"js({"name":"Elsewhere"})js");
  struct Case {
    std::string table;
    std::string link_column;
    std::string copy_table;
  };
  const Case cases[] = {{"series_characters", "series_character_id", "book_characters"},
                        {"series_locations", "series_location_id", "book_locations"}};
  for (const Case& c : cases) {
    const std::string entity =
        MakeAsOwner(c.table, R"js({"series_id":")js" + series + R"js(","name":"Hero"})js");
    // One entry per role of kRoles, in order.
    const std::array<bool, 6> reads = {true, true, false, false, false, false};
    for (size_t r = 0; r < std::size(kRoles); ++r) {
      EXPECT_EQ(Sees(kRoles[r], c.table, entity), reads[r])
          << c.table << " " << RoleName(kRoles[r]);
    }
    // The co-author reads series entities but may neither create nor rename them.
    EXPECT_EQ(OutcomeName(Write(Role::kCoAuthor, {.method = "POST",
                                                  .path = c.table,
                                                  .body = R"js({"series_id":")js" + series +
                                                          R"js(","name":"x"})js"})),
              "denied");
    EXPECT_EQ(OutcomeName(Write(Role::kCoAuthor, {.method = "PATCH",
                                                  .path = c.table,
                                                  .query = "id=eq." + entity,
                                                  .body = R"js({"name":"Mine"})js"})),
              "denied");

    // An entity of a series the book does not belong to, for the refused copy.
    const std::string foreign =
        MakeAsOwner(c.table, R"js({"series_id":")js" + other + R"js(","name":"Stranger"})js");
    // Builds a book-level copy whose link column points at `linked`.
    auto copy_of = [&](const std::string& linked) {
      return R"js({"book_id":")js" + world_.book + R"js(","name":"Copy",")js" + c.link_column +
             R"js(":")js" + linked + R"js("})js";
    };
    EXPECT_EQ(
        OutcomeName(Write(Role::kCoAuthor,
                          {.method = "POST", .path = c.copy_table, .body = copy_of(foreign)})),
        "denied")
        << c.copy_table << " copying from another series";
    // A copy from the book's own series succeeds; deleting the original then leaves the copy with
    // a null link.
    const std::string copy = MakeAsOwner(c.copy_table, copy_of(entity));
    ASSERT_TRUE(
        Call(User(world_.owner), {.method = "DELETE", .path = c.table, .query = "id=eq." + entity})
            .ok());
    EXPECT_EQ(
        Json(User(world_.owner),
             {.path = c.copy_table, .query = "select=name," + c.link_column + "&id=eq." + copy}),
        boost::json::parse(R"js([{"name":"Copy",")js" + c.link_column + R"js(":null}])js"));
  }
}

TEST_P(AccessTest, TheServiceBypassesEveryRule) {
  // The service reads every book and may change section_versions, which clients cannot.
  EXPECT_EQ(Json(Service(), {.path = "books", .query = "select=title"}),
            boost::json::parse(R"js([{"title":"The Long Road"}])js"));
  EXPECT_TRUE(Call(Service(), {.method = "PATCH",
                               .path = "section_versions",
                               .query = "section_id=eq." + world_.section,
                               .body = R"js({"notes":"n"})js"})
                  .ok());
}

// Runs each AccessTest once per engine, naming each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, AccessTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::rest
