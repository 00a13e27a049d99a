/*
 * Exercises the write hooks end to end through the REST calls of BookWorldTest, once per database
 * engine. Each test writes as the world's owner, another user or the service, then reads rows back
 * to check what the hooks derived, refused or normalised. Most tests go through REST requests. The
 * writing-session test instead drives WriteHooks directly inside a transaction, so it can move a
 * FakeClock between writes. Expected word totals rest on the world's own section holding 2 words,
 * as the first test's sums show.
 */
#include "rest/write_hooks.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "rest/testing/rest_test.h"
#include "store/timestamps.h"

namespace lumeric::rest {
namespace {

using testing::Request;
using testing::Service;
using testing::User;

class WriteHooksTest : public testing::BookWorldTest {
 protected:
  // Asks for return=representation so the reply body holds the written rows, which Insert and the
  // tests read ids and derived values from.
  boost::json::value Write(const Caller& caller, Request request) {
    request.prefer = "return=representation";
    return Json(caller, request);
  }

  std::string Insert(const std::string& table, const std::string& body) {
    // Always writes as owner_ and takes the id from the first row of the representation.
    const auto rows = Write(owner_, {.method = "POST", .path = table, .body = body});
    return std::string(rows.as_array().at(0).as_object().at("id").as_string());
  }

  void Patch(const std::string& table, const std::string& id, const std::string& body) {
    auto reply =
        Call(owner_, {.method = "PATCH", .path = table, .query = "id=eq." + id, .body = body});
    // ASSERT_TRUE in a helper returns from Patch only; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(reply.ok()) << table << ": " << reply.error().message;
  }

  // The book's total, then each part's and each chapter's sum, by id.
  struct Totals {
    int64_t book = 0;
    std::map<std::string, int64_t> parts;
    std::map<std::string, int64_t> chapters;
  };
  Totals ReadTotals() {
    // One read of the book with its parts and chapters embedded; the object media type makes the
    // reply a single object rather than an array.
    const auto book = Json(owner_, {.path = "books",
                                    .query = "select=current_word_count,parts(id,word_count),"
                                             "chapters(id,word_count)&id=eq." +
                                             world_.book,
                                    .accept = "application/vnd.pgrst.object+json"})
                          .as_object();
    Totals totals;
    totals.book = book.at("current_word_count").as_int64();
    // Keyed by id, so tests index by world_ or inserted ids; an id that is absent reads as 0
    // through operator[].
    for (const auto& part : book.at("parts").as_array()) {
      totals.parts[std::string(part.at("id").as_string())] = part.at("word_count").as_int64();
    }
    for (const auto& chapter : book.at("chapters").as_array()) {
      totals.chapters[std::string(chapter.at("id").as_string())] =
          chapter.at("word_count").as_int64();
    }
    return totals;
  }
};

TEST_P(WriteHooksTest, WordTotalsAreSumsAfterEveryWriteAndMove) {
  // Sent with 77 words, which the hooks replace with the sum of its sections, 0 for now.
  const std::string loose = Insert("chapters", R"js({"book_id":")js" + world_.book +
                                                   R"js(","title":"Loose","word_count":77})js");
  const std::string counted =
      Insert("sections", R"js({"chapter_id":")js" + world_.chapter +
                             R"js(","title":"counted","word_count":100})js");
  // 102 is the new section's 100 plus the 2 of the world's own section. The part follows the world
  // chapter only, since the loose chapter has no part.
  Totals totals = ReadTotals();
  EXPECT_EQ(totals.book, 102);
  EXPECT_EQ(totals.chapters[world_.chapter], 102);
  EXPECT_EQ(totals.chapters[loose], 0) << "a chapter's own count is replaced by the sum";
  EXPECT_EQ(totals.parts[world_.part], 102);

  // Moves the section into the loose chapter and resizes it: the book is 2 + 40 = 42, the old
  // chapter and its part fall back to 2, and the loose chapter rises to 40.
  Patch("sections", counted, R"js({"chapter_id":")js" + loose + R"js(","word_count":40})js");
  totals = ReadTotals();
  EXPECT_EQ(totals.book, 42);
  EXPECT_EQ(totals.chapters[world_.chapter], 2);
  EXPECT_EQ(totals.chapters[loose], 40);
  EXPECT_EQ(totals.parts[world_.part], 2);

  // Putting the loose chapter under the part brings its 40 into the part: 2 + 40 = 42.
  Patch("chapters", loose, R"js({"part_id":")js" + world_.part + "\"}");
  EXPECT_EQ(ReadTotals().parts[world_.part], 42);

  // Deleting the chapter takes its 40 out of the book and the part, back to 2.
  ASSERT_TRUE(
      Call(owner_, {.method = "DELETE", .path = "chapters", .query = "id=eq." + loose}).ok());
  totals = ReadTotals();
  EXPECT_EQ(totals.book, 2);
  EXPECT_EQ(totals.parts[world_.part], 2);

  // With the last section gone every sum is 0 again.
  ASSERT_TRUE(
      Call(owner_, {.method = "DELETE", .path = "sections", .query = "id=eq." + world_.section})
          .ok());
  totals = ReadTotals();
  EXPECT_EQ(totals.book, 0);
  EXPECT_EQ(totals.chapters[world_.chapter], 0);
}

TEST_P(WriteHooksTest, SectionWritesBumpTheBookAndMovesStayInTheBook) {
  const auto before = Json(owner_, {.path = "books", .query = "select=updated_at"});
  // A section rename must bump its book's updated_at. The timestamps are compared as strings,
  // which orders them because both come back in one format.
  Patch("sections", world_.section, R"js({"title":"Renamed"})js");
  const auto after = Json(owner_, {.path = "books", .query = "select=updated_at"});
  EXPECT_GT(std::string(after.as_array()[0].at("updated_at").as_string()),
            std::string(before.as_array()[0].at("updated_at").as_string()));

  const std::string other_book = Insert("books", R"js({"title":"Second","metadata":{"x":1}})js");
  const std::string foreign =
      Insert("chapters", R"js({"book_id":")js" + other_book + R"js(","title":"Elsewhere"})js");
  // A section may not move to a chapter of another book, even one the same owner made; the refusal
  // is 42501.
  auto moved = Call(owner_, {.method = "PATCH",
                             .path = "sections",
                             .query = "id=eq." + world_.section,
                             .body = R"js({"chapter_id":")js" + foreign + "\"}"});
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error().code, "42501");

  // Deleting a part keeps its chapters (OD-14).
  ASSERT_TRUE(
      Call(owner_, {.method = "DELETE", .path = "parts", .query = "id=eq." + world_.part}).ok());
  // The chapter survives with its part_id nulled.
  EXPECT_EQ(Json(owner_, {.path = "chapters", .query = "select=part_id&id=eq." + world_.chapter}),
            boost::json::parse(R"js([{"part_id":null}])js"));
}

TEST_P(WriteHooksTest, BooksKnowTheirFirstProjectAndSeriesFlags) {
  // On insert, the client's metadata and word count are not kept. Metadata comes back as only the
  // service's is_first_project flag, false for this second book, and the count comes back as 0.
  const auto second = Write(
      owner_, {.method = "POST",
               .path = "books",
               .query = "select=id,metadata,current_word_count",
               .body = R"js({"title":"Second","metadata":{"x":1},"current_word_count":9})js"});
  EXPECT_EQ(second.as_array()[0].at("metadata"),
            boost::json::parse(R"js({"is_first_project":false})js"));
  EXPECT_EQ(second.as_array()[0].at("current_word_count"), 0);
  const std::string book(second.as_array()[0].at("id").as_string());
  // A saved metadata object keeps the service's flag.
  Patch("books", book, R"js({"metadata":{"theme":"dark","is_first_project":true}})js");
  EXPECT_EQ(Json(owner_, {.path = "books", .query = "select=metadata&id=eq." + book}),
            boost::json::parse(R"js([{"metadata":{"theme":"dark","is_first_project":false}}])js"));

  // OD-17: a series change without a primary change clears the flag; deleting the series
  // clears order and flag.
  const std::string first = Insert("series", R"js({"name":"  Saga "})js");
  const std::string second_series = Insert("series", R"js({"name":"Other"})js");
  // Gives the book an order and the primary flag in the first series, so the next patch has a flag
  // to clear.
  Patch("books", book,
        R"js({"series_id":")js" + first + R"js(","series_order":1,"is_series_primary":true})js");
  Patch("books", book, R"js({"series_id":")js" + second_series + "\"}");
  EXPECT_EQ(Json(owner_,
                 {.path = "books", .query = "select=is_series_primary,series_order&id=eq." + book}),
            boost::json::parse(R"js([{"is_series_primary":false,"series_order":1}])js"));
  // Sets the flag again, so the series delete below has a flag and an order to clear.
  Patch("books", book, R"js({"is_series_primary":true})js");
  ASSERT_TRUE(
      Call(owner_, {.method = "DELETE", .path = "series", .query = "id=eq." + second_series}).ok());
  EXPECT_EQ(
      Json(owner_, {.path = "books",
                    .query = "select=series_id,is_series_primary,series_order&id=eq." + book}),
      boost::json::parse(
          R"js([{"series_id":null,"is_series_primary":false,"series_order":null}])js"));
  // The first series' name was stored trimmed: '  Saga ' became 'Saga'.
  EXPECT_EQ(Json(owner_, {.path = "series", .query = "select=name&id=eq." + first}),
            boost::json::parse(R"js([{"name":"Saga"}])js"));

  // OWN-SERIES: another author's series is refused.
  const std::string theirs = Json(User(world_.stranger), {.method = "POST",
                                                          .path = "series",
                                                          .query = "select=id",
                                                          .body = R"js({"name":"Theirs"})js",
                                                          .prefer = "return=representation"})
                                 .as_array()[0]
                                 .at("id")
                                 .as_string()
                                 .c_str();
  auto refused = Call(owner_, {.method = "PATCH",
                               .path = "books",
                               .query = "id=eq." + book,
                               .body = R"js({"series_id":")js" + theirs + "\"}"});
  // Refused with 42501, the same code as the cross-book section move.
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().code, "42501");
}

TEST_P(WriteHooksTest, ProfilesAreNormalisedAndHandlesUnique) {
  // One owner patch shows each normalisation. The forged email is ignored for the stored one, and
  // avatar_url is taken from metadata into its own column. A null genres becomes an empty array.
  // The handle is lower-cased, loses '!' and spaces, keeps '_' and is cut to 30 characters. The
  // 300-character bio is cut to 280.
  const auto saved =
      Write(owner_, {.method = "PATCH",
                     .path = "profiles",
                     .query = "id=eq." + world_.owner + "&select=email,avatar_url,metadata,genres",
                     .body = R"js({"email":"forged@example.test","genres":null,"metadata":{
                                        "handle":"Quill_Master! of the realm and more letters",
                                        "bio":")js" +
                             std::string(300, 'b') + R"js(",
                                        "avatar_url":"https://img.example/a.png"}})js"});
  const auto& row = saved.as_array().at(0).as_object();
  EXPECT_EQ(row.at("email"), "owner@example.test");
  EXPECT_EQ(row.at("avatar_url"), "https://img.example/a.png");
  EXPECT_EQ(row.at("genres"), boost::json::array());
  EXPECT_EQ(row.at("metadata").at("handle"), "quill_masteroftherealmandmorel");
  EXPECT_EQ(row.at("metadata").at("bio").as_string().size(), 280u);

  auto clash = Call(User(world_.stranger),
                    {.method = "PATCH",
                     .path = "profiles",
                     .query = "id=eq." + world_.stranger,
                     .body = R"js({"metadata":{"handle":"QUILL_MASTEROFTHEREALMANDMOREL"}})js"});
  // The same handle in upper case clashes, so uniqueness ignores case. The error carries 23505 and
  // its own message.
  ASSERT_FALSE(clash.ok());
  EXPECT_EQ(clash.error().code, "23505");
  EXPECT_EQ(clash.error().message, "handle already taken");
  // An empty handle is no handle, so any number of profiles may have one.
  for (const auto& user : {world_.stranger, world_.editor}) {
    EXPECT_TRUE(Call(User(user), {.method = "PATCH",
                                  .path = "profiles",
                                  .query = "id=eq." + user,
                                  .body = R"js({"metadata":{"handle":"!!"}})js"})
                    .ok());
  }
  // '!!' normalises to an empty handle, which is dropped from metadata altogether.
  EXPECT_EQ(Json(User(world_.editor),
                 {.path = "profiles", .query = "select=metadata&id=eq." + world_.editor}),
            boost::json::parse(R"js([{"metadata":{}}])js"));
}

TEST_P(WriteHooksTest, EmptyBaselinesNeverReplaceStoredOnes) {
  // Each upsert merges into the owner's one row for that date.
  auto upsert = [&](const std::string& baseline) {
    auto reply = Call(
        owner_, {.method = "POST",
                 .path = "daily_word_counts",
                 .query = "on_conflict=user_id,date",
                 .body = R"js({"date":"2026-12-02","baseline_word_counts":)js" + baseline + "}",
                 .prefer = "resolution=merge-duplicates"});
    ASSERT_TRUE(reply.ok()) << reply.error().message;
  };
  upsert(R"js({"a":3})js");
  // {} leaves {"a":3} in place, because DailyWordCountHooks keeps a non-empty stored baseline
  // against an empty one.
  upsert("{}");
  EXPECT_EQ(Json(owner_, {.path = "daily_word_counts", .query = "select=baseline_word_counts"}),
            boost::json::parse(R"js([{"baseline_word_counts":{"a":3}}])js"));
  // A non-empty baseline does replace the stored one.
  upsert(R"js({"b":4})js");
  EXPECT_EQ(Json(owner_, {.path = "daily_word_counts", .query = "select=baseline_word_counts"}),
            boost::json::parse(R"js([{"baseline_word_counts":{"b":4}}])js"));
}

TEST_P(WriteHooksTest, InvitationsAreNormalisedAndLastSevenDays) {
  // The service's invitation has its email trimmed and lower-cased. The client's expires_at is
  // ignored: expiry is created_at plus 7 days, 7 × 24 × 60 × 60 × 1000 = 604,800,000 ms.
  const auto invitation = Write(
      Service(),
      {.method = "POST",
       .path = "book_invitations",
       .query = "select=email,created_at,expires_at",
       .body =
           R"js({"book_id":")js" + world_.book +
           R"js(","email":" Guest@Example.TEST ","role":"viewer","expires_at":"2001-01-01T00:00:00Z"})js"});
  const auto& row = invitation.as_array().at(0).as_object();
  EXPECT_EQ(row.at("email"), "guest@example.test");
  const auto created = store::ParseTimestampMillis(row.at("created_at").as_string());
  const auto expires = store::ParseTimestampMillis(row.at("expires_at").as_string());
  ASSERT_TRUE(created && expires);
  EXPECT_EQ(*expires - *created, 7LL * 24 * 60 * 60 * 1000);
}

// OD-24, with a clock the test moves: growth within 30 minutes of the last activity adds to the
// open session; later growth opens a new one; shrinking adds nothing; the service records none.
TEST_P(WriteHooksTest, WritingSessionsFollowGrowthWithAThirtyMinuteGap) {
  const int64_t start = *store::ParseTimestampMillis("2026-12-14T10:00:00Z");
  FakeClock clock(start);
  // Replays one section update from `from` to `to` words in its own write transaction, at whatever
  // time the clock was last set to. It calls AfterUpdate and then Finish(kCommit).
  auto grow = [&](const Caller& caller, int from, int to) {
    const AccessContext context{caller, start};
    Row before;
    before.Set("chapter_id", world_.chapter);
    before.Set("word_count", std::to_string(from));
    Row after = before;
    after.Set("word_count", std::to_string(to));
    auto ran = db().InTransaction(db::TxMode::kWrite, [&](db::Transaction& tx) {
      WriteHooks hooks(tx, context, clock);
      hooks.AfterUpdate(*schema::Catalogue::Current().FindTable("sections"), before, after);
      auto finished = hooks.Finish(WriteHooks::RunAt::kCommit);
      EXPECT_TRUE(finished.ok()) << finished.error().message;
      return finished.ok();
    });
    ASSERT_TRUE(ran.ok());
  };
  const Caller editor = User(world_.editor);
  // 10:00, +8: opens a session.
  grow(editor, 10, 18);
  clock.Set(start + 29 * 60 * 1000);
  // 10:29, 29 minutes after the last activity: +2 joins the session, 10 words in all.
  grow(editor, 18, 20);
  // Shrinking from 20 to 5 adds nothing to words_written.
  grow(editor, 20, 5);
  clock.Set(start + 60 * 60 * 1000);
  // 11:00 is 31 minutes after 10:29, past the gap, so +7 opens a second session.
  grow(editor, 5, 12);
  // The service's growth of 488 records no session.
  grow(Service(), 12, 500);
  EXPECT_EQ(
      Json(owner_,
           {.path = "writing_sessions",
            .query = "select=started_at,last_activity_at,words_written&order=started_at.asc"}),
      boost::json::parse(R"js([
                {"started_at":"2026-12-14T10:00:00.000+00:00","last_activity_at":"2026-12-14T10:29:00.000+00:00","words_written":10},
                {"started_at":"2026-12-14T11:00:00.000+00:00","last_activity_at":"2026-12-14T11:00:00.000+00:00","words_written":7}])js"));
}

// What the catalogue states of a column holds for every write: listed values (each element of a
// list too) and trimmed text, on insert and on update alike.
TEST_P(WriteHooksTest, ColumnFactsHoldOnInsertAndUpdate) {
  // The owner's onboarding row already exists; its id is read so each case can patch it.
  const auto made = Json(owner_, {.path = "user_onboarding", .query = "select=id"});
  const std::string onboarding(made.as_array().at(0).at("id").as_string());
  struct Case {
    const char* name;
    std::string body;
    bool refused;
  };
  // Listed values are matched exactly, so 'memoir' fails where 'Memoir' passes. An empty list
  // passes because it has no element outside the list.
  const Case cases[] = {
      {"a listed goal", R"js({"writing_goal":"finish_wip"})js", false},
      {"an unlisted goal", R"js({"writing_goal":"get_rich"})js", true},
      {"a listed genre", R"js({"genre":"Memoir"})js", false},
      {"a genre in the wrong case", R"js({"genre":"memoir"})js", true},
      {"listed needs", R"js({"support_needs":["editing","motivation"]})js", false},
      {"one unlisted need among listed ones", R"js({"support_needs":["editing","money"]})js", true},
      {"no needs", R"js({"support_needs":[]})js", false},
  };
  for (const Case& c : cases) {
    auto reply = Call(owner_, {.method = "PATCH",
                               .path = "user_onboarding",
                               .query = "id=eq." + onboarding,
                               .body = c.body});
    // Each case must be refused or accepted as listed. A refusal carries 23514 and a message
    // naming a check that starts with the table's name, as ColumnCheckName builds it.
    EXPECT_EQ(!reply.ok(), c.refused) << c.name;
    if (!reply.ok()) {
      EXPECT_EQ(reply.error().code, "23514") << c.name;
      EXPECT_NE(reply.error().message.find("user_onboarding_"), std::string::npos) << c.name;
    }
  }

  // Trim holds on insert ('  Saga \n' to 'Saga') and on update ('\tSaga Two ' to 'Saga Two').
  const auto series = Write(owner_, {.method = "POST",
                                     .path = "series",
                                     .query = "select=id,name",
                                     .body = R"js({"name":"  Saga \n"})js"});
  EXPECT_EQ(series.as_array().at(0).at("name"), "Saga");
  const std::string id(series.as_array().at(0).at("id").as_string());
  Patch("series", id, R"js({"name":"\tSaga Two "})js");
  EXPECT_EQ(Json(owner_, {.path = "series", .query = "select=name&id=eq." + id}),
            boost::json::parse(R"js([{"name":"Saga Two"}])js"));
}

// Runs every test once per engine in kBothEngines, named by EngineName so a failure shows its
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, WriteHooksTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::rest
