// The real schema's keys, checks and references at work on both engines: violations come back
// with PostgreSQL's SQLSTATEs, and deletes cascade or clear references as declared.
#include <gtest/gtest.h>

#include "db/testing/test_database.h"
#include "schema/catalogue.h"
#include "schema/ddl.h"
#include "schema/migrations.h"
#include "schema/testing/rows.h"

namespace lumeric::schema {
namespace {

using db::testing::EngineName;
using db::testing::EngineTest;
using testing::Cell;
using testing::Values;

// One user's small world: a book in a series with a part, a chapter in that part, a section with
// a version and a comment, a collaborator, an invitation and a writing session.
struct World {
  // gtest builds a new fixture for each test, so every test gets fresh ids. helper is a second
  // user, who works on the owner's book.
  std::string owner = testing::NewUuid(), helper = testing::NewUuid();
  std::string series = testing::NewUuid(), book = testing::NewUuid(), part = testing::NewUuid();
  std::string chapter = testing::NewUuid(), section = testing::NewUuid();
  std::string version = testing::NewUuid(), comment = testing::NewUuid();
  std::string reply = testing::NewUuid(), collaborator = testing::NewUuid();
  std::string invitation = testing::NewUuid(), session = testing::NewUuid();
  std::string event = testing::NewUuid();
};

// Only for names in the current catalogue: the lookup's result is dereferenced as it is.
const Table& T(const std::string& name) { return *Catalogue::Current().FindTable(name); }

// Runs each test against whichever engine the parameter names, on a database migrated to the
// current schema and seeded with one World.
class ConstraintsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // When the base class skips the engine, setup stops before touching db().
    if (IsSkipped()) return;
    const Status migrated = Migrate(db());
    ASSERT_TRUE(migrated.ok()) << migrated.message();
    const World& w = world_;
    // Rows go parent before child, so each foreign key finds its target within the one
    // transaction. The owner's profile reuses the owner's user id.
    const std::vector<std::pair<std::string, Values>> rows = {
        {"users", {{"id", w.owner}, {"email", "owner@example.test"}}},
        {"users", {{"id", w.helper}, {"email", "helper@example.test"}}},
        {"profiles", {{"id", w.owner}, {"email", "owner@example.test"}}},
        {"user_onboarding", {{"user_id", w.owner}}},
        {"series", {{"id", w.series}, {"user_id", w.owner}, {"name", "Saga"}}},
        {"books",
         {{"id", w.book},
          {"user_id", w.owner},
          {"title", "Book"},
          {"series_id", w.series},
          {"is_series_primary", "true"}}},
        {"parts", {{"id", w.part}, {"book_id", w.book}, {"title", "One"}}},
        {"chapters",
         {{"id", w.chapter}, {"book_id", w.book}, {"part_id", w.part}, {"title", "Ch"}}},
        {"sections", {{"id", w.section}, {"chapter_id", w.chapter}, {"title", "S"}}},
        {"section_versions",
         {{"id", w.version}, {"section_id", w.section}, {"created_by", w.helper}}},
        {"comments",
         {{"id", w.comment},
          {"section_id", w.section},
          {"book_id", w.book},
          {"user_id", w.helper},
          {"content", "Hm"},
          {"resolved_by", w.helper}}},
        {"comments",
         {{"id", w.reply},
          {"section_id", w.section},
          {"book_id", w.book},
          {"user_id", w.owner},
          {"content", "Yes"},
          {"parent_comment_id", w.comment}}},
        {"book_collaborators",
         {{"id", w.collaborator}, {"book_id", w.book}, {"user_id", w.helper}, {"role", "editor"}}},
        {"book_invitations",
         {{"id", w.invitation},
          {"book_id", w.book},
          {"email", "new@example.test"},
          {"role", "viewer"},
          {"expires_at", "2030-01-01T00:00:00Z"}}},
        {"writing_sessions",
         {{"id", w.session},
          {"user_id", w.helper},
          {"book_id", w.book},
          {"started_at", "2024-05-01T10:00:00Z"},
          {"last_activity_at", "2024-05-01T10:30:00Z"}}},
        {"desktop_app_events",
         {{"id", w.event},
          {"event_type", "app_launch"},
          {"platform", "linux"},
          {"device_id", "d1"},
          {"user_id", w.helper}}},
    };
    // The first failed insert is reported with its table and ends the loop; setup then fails on
    // the false result.
    ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
      for (const auto& [table, values] : rows) {
        auto inserted = testing::InsertRow(tx, T(table), values);
        EXPECT_TRUE(inserted.ok()) << table << ": " << inserted.error().message;
        if (!inserted.ok()) return false;
      }
      return true;
    }));
    // Set after the seeding, because the profile row is inserted before the book it points at.
    ASSERT_TRUE(Update("profiles", w.owner, "featured_project_id", ColumnType::kUuid, w.book));
  }

  // Sets one column of the row with this id. Both values go in as parameters through
  // ParamExpression, so they are converted as a client's would be. It is true only when exactly
  // one row changed, so a wrong id fails.
  bool Update(const std::string& table, const std::string& id, const std::string& column,
              ColumnType type, const std::string& value) {
    return testing::Write(db(), [&](db::Transaction& tx) {
      // Placeholder gives the engine's own form of parameter n.
      const std::string p1 = db::Placeholder(engine(), 1), p2 = db::Placeholder(engine(), 2);
      auto updated = tx.Execute(
          "UPDATE " + table + " SET " + column + " = " + ParamExpression(engine(), type, p1) +
              " WHERE id = " + ParamExpression(engine(), ColumnType::kUuid, p2),
          {value, id});
      EXPECT_TRUE(updated.ok()) << updated.error().message;
      return updated.ok() && updated->affected == 1;
    });
  }

  // The cells of `columns` of a row, or nothing when the row is gone.
  std::optional<std::vector<Cell>> Row(const std::string& table, const std::string& id,
                                       const std::vector<std::string>& columns = {"id"}) {
    // Reads in a read-only transaction and stays nullopt when the select fails or finds no row,
    // which the cascade tests rely on.
    std::optional<std::vector<Cell>> row;
    auto ran = db().InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
      auto selected = testing::SelectRow(tx, T(table), columns, id);
      EXPECT_TRUE(selected.ok()) << selected.error().message;
      if (selected.ok()) row = *selected;
      return true;
    });
    EXPECT_TRUE(ran.ok());
    return row;
  }

  // Requires exactly one row deleted. Any cascade or SET NULL that the delete causes happens
  // within the same statement.
  void Delete(const std::string& table, const std::string& id) {
    ASSERT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
      auto deleted =
          tx.Execute("DELETE FROM " + table + " WHERE id = " +
                         ParamExpression(engine(), ColumnType::kUuid, db::Placeholder(engine(), 1)),
                     {id});
      EXPECT_TRUE(deleted.ok()) << deleted.error().message;
      return deleted.ok() && deleted->affected == 1;
    }));
  }

  World world_;
};

TEST_P(ConstraintsTest, ViolationsCarryPostgresCodes) {
  const World& w = world_;
  struct Case {
    std::string name, table;
    Values values;
    std::string sqlstate;
    std::string constraint;  // checked when set: both engines name it
  };
  // The codes are PostgreSQL's: 23505 unique, 23503 foreign key, 23502 not null and 23514 check
  // violations. Only cases with a constraint name also check that name.
  const std::vector<Case> cases = {
      {"same e-mail twice", "users", {{"email", "owner@example.test"}}, "23505", ""},
      {"second onboarding row", "user_onboarding", {{"user_id", w.owner}}, "23505", ""},
      {"second primary book of a series",
       "books",
       {{"user_id", w.owner}, {"title", "B2"}, {"series_id", w.series}, {"is_series_primary", "1"}},
       "23505",
       ""},
      {"second pending invitation",
       "book_invitations",
       {{"book_id", w.book},
        {"email", "new@example.test"},
        {"role", "editor"},
        {"expires_at", "2030-01-01T00:00:00Z"}},
       "23505",
       ""},
      {"handle taken in another case",
       "profiles",
       {{"id", w.helper}, {"email", "helper@example.test"}, {"metadata", R"({"handle": "OWNER"})"}},
       "23505",
       "profiles_handle_key"},
      {"chapter of no book",
       "chapters",
       {{"book_id", testing::NewUuid()}, {"title", "C"}},
       "23503",
       ""},
      {"book of no user", "books", {{"user_id", testing::NewUuid()}, {"title", "B"}}, "23503", ""},
      {"book without a title",
       "books",
       {{"user_id", w.owner}, {"title", std::nullopt}},
       "23502",
       ""},
      {"purpose over 500 characters",
       "chapters",
       {{"book_id", w.book}, {"title", "C"}, {"purpose", std::string(501, 'x')}},
       "23514",
       "chapters_purpose_check"},
      {"negative target",
       "books",
       {{"user_id", w.owner}, {"title", "B"}, {"target_word_count", "-1"}},
       "23514",
       "books_target_word_count_check"},
      {"challenge ending before it starts",
       "writing_challenges",
       {{"name", "C"},
        {"start_date", "2024-05-02"},
        {"end_date", "2024-05-01"},
        {"word_goal", "1"}},
       "23514",
       "writing_challenges_dates_check"},
      {"upper-case account e-mail",
       "users",
       {{"email", "Someone@example.test"}},
       "23514",
       "users_email_check"},
  };
  // The owner's handle is lower case, so the "OWNER" case collides only if the handle key ignores
  // case.
  ASSERT_TRUE(
      Update("profiles", w.owner, "metadata", ColumnType::kJsonb, R"({"handle": "owner"})"));
  // Each case has its own transaction, since on PostgreSQL a failed statement aborts the rest of
  // its transaction.
  for (const Case& c : cases) {
    testing::Write(db(), [&](db::Transaction& tx) {
      auto inserted = testing::InsertRow(tx, T(c.table), c.values);
      EXPECT_FALSE(inserted.ok()) << c.name;
      // An insert that wrongly succeeds is reported, and its error fields are never read.
      if (inserted.ok()) return false;
      EXPECT_EQ(inserted.error().sqlstate, c.sqlstate)
          << c.name << ": " << inserted.error().message;
      if (!c.constraint.empty()) {
        EXPECT_EQ(inserted.error().constraint, c.constraint) << c.name;
      }
      return false;
    });
  }
}

// Partial keys constrain only the rows they cover.
TEST_P(ConstraintsTest, PartialKeysLeaveOtherRowsAlone) {
  const World& w = world_;
  // With the seeded invitation no longer pending, a second one for the same book and e-mail is
  // allowed.
  ASSERT_TRUE(Update("book_invitations", w.invitation, "status", ColumnType::kText, "accepted"));
  // Each row would clash with a key if that key covered it: a second book of the series not marked
  // primary, an empty handle, and two anonymous users without e-mail.
  const std::vector<std::pair<std::string, Values>> allowed = {
      {"book_invitations",
       {{"book_id", w.book},
        {"email", "new@example.test"},
        {"role", "viewer"},
        {"expires_at", "2030-01-01T00:00:00Z"}}},
      {"books", {{"user_id", w.owner}, {"title", "B2"}, {"series_id", w.series}}},
      {"profiles",
       {{"id", w.helper}, {"email", "helper@example.test"}, {"metadata", R"({"handle": ""})"}}},
      {"users", {{"email", std::nullopt}, {"is_anonymous", "true"}}},
      {"users", {{"email", std::nullopt}, {"is_anonymous", "true"}}},
  };
  // All the rows go in together, so the two anonymous users also coexist within one transaction.
  EXPECT_TRUE(testing::Write(db(), [&](db::Transaction& tx) {
    for (const auto& [table, values] : allowed) {
      auto inserted = testing::InsertRow(tx, T(table), values);
      EXPECT_TRUE(inserted.ok()) << table << ": " << inserted.error().message;
      if (!inserted.ok()) return false;
    }
    return true;
  }));
}

TEST_P(ConstraintsTest, DeletingABookTakesEverythingItOwns) {
  const World& w = world_;
  // Removing the book must cascade through parts, chapters and sections down to versions and
  // comments, and to its collaborators, invitations and sessions.
  Delete("books", w.book);
  for (const auto& [table, id] :
       std::vector<std::pair<std::string, std::string>>{{"parts", w.part},
                                                        {"chapters", w.chapter},
                                                        {"sections", w.section},
                                                        {"section_versions", w.version},
                                                        {"comments", w.comment},
                                                        {"comments", w.reply},
                                                        {"book_collaborators", w.collaborator},
                                                        {"book_invitations", w.invitation},
                                                        {"writing_sessions", w.session}}) {
    EXPECT_EQ(Row(table, id), std::nullopt) << table << " kept a row";
  }
  // One null cell: the profile stays, but its reference to the book is cleared.
  EXPECT_EQ(Row("profiles", w.owner, {"featured_project_id"}), std::vector<Cell>{std::nullopt});
  // The series is the book's parent, not its child, so it survives.
  EXPECT_NE(Row("series", w.series), std::nullopt);
}

TEST_P(ConstraintsTest, DeletingAPartKeepsItsChapters) {
  Delete("parts", world_.part);
  // The chapter stays with its book, and only its part reference is cleared.
  EXPECT_EQ(Row("chapters", world_.chapter, {"book_id", "part_id"}),
            (std::vector<Cell>{world_.book, std::nullopt}));
}

TEST_P(ConstraintsTest, DeletingASeriesLeavesItsBooksStandalone) {
  Delete("series", world_.series);
  EXPECT_EQ(Row("books", world_.book, {"series_id"}), std::vector<Cell>{std::nullopt});
}

TEST_P(ConstraintsTest, DeletingAParentCommentTakesItsReplies) {
  // Replies hang from their parent through parent_comment_id and go with it; the section they sit
  // in stays.
  Delete("comments", world_.comment);
  EXPECT_EQ(Row("comments", world_.reply), std::nullopt);
  EXPECT_NE(Row("sections", world_.section), std::nullopt);
}

TEST_P(ConstraintsTest, DeletingAnAccountKeepsOthersWorkAndTelemetry) {
  const World& w = world_;
  // The helper wrote the first comment, joined as collaborator, logged the session and made the
  // version.
  Delete("users", w.helper);
  // This comment also names the helper as resolver, yet it goes entirely, taken through its
  // author.
  EXPECT_EQ(Row("comments", w.comment), std::nullopt);  // their own comment
  EXPECT_EQ(Row("book_collaborators", w.collaborator), std::nullopt);
  EXPECT_EQ(Row("writing_sessions", w.session), std::nullopt);
  // Versions and telemetry outlive the account, with the user reference cleared.
  EXPECT_EQ(Row("section_versions", w.version, {"created_by"}), std::vector<Cell>{std::nullopt});
  EXPECT_EQ(Row("desktop_app_events", w.event, {"user_id"}), std::vector<Cell>{std::nullopt});
  EXPECT_NE(Row("books", w.book), std::nullopt);

  // Deleting the owner then takes the profile, the series and the book, and through the book the
  // section.
  Delete("users", w.owner);
  for (const auto& [table, id] :
       std::vector<std::pair<std::string, std::string>>{{"profiles", w.owner},
                                                        {"series", w.series},
                                                        {"books", w.book},
                                                        {"sections", w.section}}) {
    EXPECT_EQ(Row(table, id), std::nullopt) << table << " kept a row";
  }
}

// Each test runs once per engine in kBothEngines, named after the engine.
INSTANTIATE_TEST_SUITE_P(Engines, ConstraintsTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

}  // namespace
}  // namespace lumeric::schema
