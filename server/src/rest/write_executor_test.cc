/*
 * End-to-end tests of the write executor, run once per database engine. Each test sends requests
 * as the fixture's owner through `Call` (the raw reply, or an error carrying a code) or `Json`
 * (the parsed body). The tests then check statuses, headers and answer rows, and read the stored
 * rows back to show what stayed written. The fixture's `world_` supplies the book, chapter and
 * owner ids that the bodies and filters refer to.
 */
#include "rest/write_executor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <regex>

#include "rest/testing/rest_test.h"

namespace lumeric::rest {
namespace {

using ::testing::ElementsAre;
using testing::Request;

class WriteTest : public testing::BookWorldTest {
 protected:
  // How many rows of `table` the owner reads with `query`.
  size_t Count(const std::string& table, const std::string& query = "") {
    // `query` is appended after `select=id` as it stands, so it must start with `&`:
    // `Count("parts", "&id=eq.X")` asks for `select=id&id=eq.X`.
    return Json(owner_, {.path = table, .query = "select=id" + query}).as_array().size();
  }

  // `extra` is pasted just before the closing brace, so it must start with a comma, as in
  // `,"nope":1`.
  std::string PartBody(const std::string& extra = "") {
    return R"js({"book_id":")js" + world_.book + R"js(","title":"Part Two")js" + extra + "}";
  }
};

// Without a Prefer header an insert answers 201 with an empty body. With `return=representation`
// and the single-object Accept, one row comes back, and the test checks that the service columns
// the client sent were not kept.
TEST_P(WriteTest, InsertAnswersMinimalOrTheRowWithServiceColumns) {
  auto minimal = Call(owner_, {.method = "POST", .path = "parts", .body = PartBody()});
  ASSERT_TRUE(minimal.ok()) << minimal.error().message;
  EXPECT_EQ(minimal->status, 201);
  EXPECT_EQ(minimal->body, "");

  auto shown =
      Call(owner_, {.method = "POST",
                    .path = "parts",
                    .body = PartBody(R"js(,"created_at":"2001-01-01T00:00:00Z",)js"
                                     R"js("updated_at":"2001-01-01T00:00:00Z","word_count":999)js"),
                    .prefer = "return=representation",
                    .accept = "application/vnd.pgrst.object+json"});
  ASSERT_TRUE(shown.ok()) << shown.error().message;
  EXPECT_EQ(shown->status, 201);
  const auto row = boost::json::parse(shown->body).as_object();
  // The id must have the version-4 UUID layout: a 4 opening the third group and 8, 9, a or b
  // opening the fourth.
  EXPECT_TRUE(std::regex_match(
      std::string(row.at("id").as_string()),
      std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  // Timestamps share one text format, so they compare as strings. Being above "2020" shows the
  // sent 2001 value was replaced, and 999 gave way to 0.
  EXPECT_GT(std::string(row.at("created_at").as_string()), "2020");
  EXPECT_EQ(row.at("updated_at"), row.at("created_at"));
  EXPECT_EQ(row.at("word_count"), 0);
}

// Thirty objects (order_index 100 to 129), and only object 3 carries `status`. Because `columns=`
// lists `status`, every object is read against the same four columns.
TEST_P(WriteTest, BulkInsertKeepsInputOrderAndStampsIncreasingTimes) {
  std::string body = "[";
  for (int i = 0; i < 30; ++i) {
    body += std::string(i ? "," : "") + R"js({"chapter_id":")js" + world_.chapter +
            R"js(","title":"bulk )js" + std::to_string(i) + R"js(","order_index":)js" +
            std::to_string(100 + i) + (i == 3 ? R"js(,"status":"completed"})js" : "}");
  }
  body += "]";
  const auto rows = Json(owner_, {.method = "POST",
                                  .path = "sections",
                                  .query = "columns=chapter_id,title,order_index,status&"
                                           "select=title,created_at,status",
                                  .body = body,
                                  .prefer = "return=representation"});
  ASSERT_EQ(rows.as_array().size(), 30u);
  for (size_t i = 0; i < 30; ++i) {
    const auto& row = rows.as_array()[i].as_object();
    EXPECT_EQ(row.at("title").as_string(), "bulk " + std::to_string(i));
    if (i > 0) {
      // Each row's `created_at` is strictly later than the one before it, so rows of one bulk
      // insert never share a stamp and their order shows in time too.
      EXPECT_GT(std::string(row.at("created_at").as_string()),
                std::string(rows.as_array()[i - 1].as_object().at("created_at").as_string()));
    }
  }
  EXPECT_EQ(rows.as_array()[3].as_object().at("status"), "completed");
  // A key one object lacks is null, unless the client asks for defaults.
  EXPECT_EQ(rows.as_array()[4].as_object().at("status"), nullptr);
  // With `missing=default`, the absent `status` is left out of the write and the stored row shows
  // the column's default, "draft".
  const auto defaulted =
      Json(owner_, {.method = "POST",
                    .path = "sections",
                    .query = "columns=chapter_id,title,status&select=status",
                    .body = R"js([{"chapter_id":")js" + world_.chapter + R"js(","title":"d"}])js",
                    .prefer = "return=representation, missing=default"});
  EXPECT_EQ(defaulted, boost::json::parse(R"js([{"status":"draft"}])js"));
}

// `on_conflict=user_id,date` must match a unique key of `daily_word_counts`, or the request fails
// with 42P10 (see the bad-bodies test).
TEST_P(WriteTest, UpsertMergesOrIgnoresDuplicates) {
  const std::string me = world_.owner;
  auto upsert = [&](const std::string& words, const std::string& resolution) {
    return Json(owner_, {.method = "POST",
                         .path = "daily_word_counts",
                         .query = "on_conflict=user_id,date&select=id,words_written",
                         .body = R"js({"user_id":")js" + me +
                                 R"js(","date":"2026-12-01","words_written":)js" + words + "}",
                         .prefer = "return=representation, resolution=" + resolution});
  };
  const auto first = upsert("10", "merge-duplicates");
  // The second insert hits the first row's key. With merge-duplicates, that row is updated in
  // place: the same id, now 25 words.
  const auto merged = upsert("25", "merge-duplicates");
  ASSERT_EQ(merged.as_array().size(), 1u);
  EXPECT_EQ(merged.as_array()[0].as_object().at("id"), first.as_array()[0].as_object().at("id"));
  EXPECT_EQ(merged.as_array()[0].as_object().at("words_written"), 25);
  // With ignore-duplicates the existing row is left alone and no key is kept, so the answer is an
  // empty array and the stored count stays 25.
  EXPECT_EQ(upsert("99", "ignore-duplicates"), boost::json::parse("[]"));
  EXPECT_EQ(Json(owner_, {.path = "daily_word_counts", .query = "select=words_written"}),
            boost::json::parse(R"js([{"words_written":25}])js"));
}

TEST_P(WriteTest, UpdateAndDeleteAnswerWithCountsAndRows) {
  const auto before =
      Json(owner_, {.path = "chapters", .query = "select=updated_at&id=eq." + world_.chapter});
  auto updated = Call(owner_, {.method = "PATCH",
                               .path = "chapters",
                               .query = "id=eq." + world_.chapter + "&select=title,updated_at",
                               .body = R"js({"title":"Chapter One"})js",
                               .prefer = "return=representation, count=exact"});
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->status, 200);
  EXPECT_THAT(updated->headers,
              ElementsAre(std::pair<std::string, std::string>("Content-Range", "*/1")));
  const auto row = boost::json::parse(updated->body).as_array().at(0).as_object();
  EXPECT_EQ(row.at("title"), "Chapter One");
  // The update stamps a later `updated_at` than the row had before, even though only the title was
  // sent.
  EXPECT_GT(std::string(row.at("updated_at").as_string()),
            std::string(before.as_array()[0].as_object().at("updated_at").as_string()));

  auto minimal = Call(owner_, {.method = "PATCH",
                               .path = "chapters",
                               .query = "id=eq." + world_.chapter,
                               .body = R"js({"title":"Chapter 1"})js"});
  ASSERT_TRUE(minimal.ok());
  // Without `return=representation`, a successful update answers 204 with no rows.
  EXPECT_EQ(minimal->status, 204);

  const auto part = Json(owner_, {.method = "POST",
                                  .path = "parts",
                                  .query = "select=id",
                                  .body = PartBody(),
                                  .prefer = "return=representation"});
  const std::string id(part.as_array()[0].as_object().at("id").as_string());
  // The deleted row's title comes back because the answer is read before the DELETE runs.
  EXPECT_EQ(Json(owner_, {.method = "DELETE",
                          .path = "parts",
                          .query = "id=eq." + id + "&select=title",
                          .prefer = "return=representation"}),
            boost::json::parse(R"js([{"title":"Part Two"}])js"));
  // Filtered by the deleted id, the part no longer appears in the owner's read.
  EXPECT_EQ(Count("parts", "&id=eq." + id), 0u);
  // A save to a row deleted elsewhere matches nothing.
  EXPECT_EQ(Json(owner_, {.method = "PATCH",
                          .path = "parts",
                          .query = "id=eq." + id,
                          .body = R"js({"title":"x"})js",
                          .prefer = "return=representation"}),
            boost::json::parse("[]"));
}

// Each case must fail with its code and leave nothing behind. The part inserted first gives the
// book two parts, as the final count of 2 shows.
TEST_P(WriteTest, RefusedAnswersLeaveNothingWritten) {
  ASSERT_TRUE(Call(owner_, {.method = "POST", .path = "parts", .body = PartBody()}).ok());
  struct Case {
    std::string name;
    Request request;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"single() of several rows",
       {.method = "PATCH",
        .path = "parts",
        .query = "book_id=eq." + world_.book,
        .body = R"js({"target_word_count":7})js",
        .prefer = "return=representation",
        .accept = "application/vnd.pgrst.object+json"},
       "PGRST116"},
      {"max-affected",
       {.method = "PATCH",
        .path = "parts",
        .query = "book_id=eq." + world_.book,
        .body = R"js({"target_word_count":7})js",
        .prefer = "handling=strict, max-affected=1"},
       "PGRST124"},
      {"unique violation in a bulk insert",
       {.method = "POST",
        .path = "daily_word_counts",
        .query = "columns=date",
        .body = R"js([{"date":"2026-01-01"},{"date":"2026-01-02"},{"date":"2026-01-01"}])js"},
       "23505"},
  };
  for (const auto& c : cases) {
    auto reply = Call(owner_, c.request);
    ASSERT_FALSE(reply.ok()) << c.name;
    EXPECT_EQ(reply.error().code, c.code) << c.name << ": " << reply.error().message;
  }
  // The refused PATCHes stored no `target_word_count` of 7, and the refused bulk insert left no
  // `daily_word_counts` rows, not even the two objects before the duplicate.
  EXPECT_EQ(Count("parts", "&target_word_count=eq.7"), 0u);
  EXPECT_EQ(Count("daily_word_counts"), 0u);

  // With `tx=rollback` the insert still answers with its row, yet the part count stays at 2
  // because nothing is committed.
  auto rolled_back = Call(owner_, {.method = "POST",
                                   .path = "parts",
                                   .body = PartBody(),
                                   .prefer = "tx=rollback, return=representation"});
  ASSERT_TRUE(rolled_back.ok());
  EXPECT_EQ(boost::json::parse(rolled_back->body).as_array().size(), 1u);
  EXPECT_EQ(Count("parts"), 2u);
}

TEST_P(WriteTest, BadBodiesAndConstraintErrors) {
  struct Case {
    std::string name;
    Request request;
    std::string code;
  };
  const std::string book = world_.book;
  // Each case is named by the rule it breaks. Most bodies are valid JSON that fails a later check:
  // a key or `columns` entry naming no column, a non-integer `order_index`, a missing title, a
  // 501-character purpose, or a `part_id` of no stored part.
  std::vector<Case> cases = {
      {"not JSON", {.method = "POST", .path = "parts", .body = R"js({"title": )js"}, "PGRST102"},
      {"not an object", {.method = "PATCH", .path = "parts", .body = "[1]"}, "PGRST102"},
      {"unknown key",
       {.method = "POST", .path = "parts", .body = PartBody(R"js(,"nope":1)js")},
       "PGRST204"},
      {"unknown entry of columns",
       {.method = "POST", .path = "parts", .query = "columns=title,nope", .body = "[]"},
       "PGRST204"},
      {"on_conflict naming no unique key",
       {.method = "POST",
        .path = "parts",
        .query = "on_conflict=title",
        .body = PartBody(),
        .prefer = "resolution=merge-duplicates"},
       "42P10"},
      {"wrong type",
       {.method = "POST", .path = "parts", .body = PartBody(R"js(,"order_index":"first")js")},
       "22P02"},
      {"not null",
       {.method = "POST", .path = "parts", .body = R"js({"book_id":")js" + book + R"js("})js"},
       "23502"},
      {"check",
       {.method = "POST",
        .path = "chapters",
        .body = R"js({"book_id":")js" + book + R"js(","title":"x","purpose":")js" +
                std::string(501, 'p') + R"js("})js"},
       "23514"},
      {"foreign key",
       {.method = "POST",
        .path = "chapters",
        .body = R"js({"book_id":")js" + book +
                R"js(","part_id":"00000000-0000-4000-8000-00000000ffff","title":"x"})js"},
       "23503"},
  };
  // A one-row update's statement goes with the COMMIT: its refusal still reaches the answer,
  // also when the transaction is to be rolled back anyway, and nothing of it stays.
  const std::string chapter = "id=eq." + world_.chapter;
  // Each one-row update case runs twice: once where its statement waits for the COMMIT, and once
  // with `tx=rollback`, where it runs at once. Both paths must surface the database's refusal.
  for (const std::string& prefer : {std::string(), std::string("tx=rollback")}) {
    cases.push_back({"check on update " + prefer,
                     {.method = "PATCH",
                      .path = "chapters",
                      .query = chapter,
                      .body = R"js({"purpose":")js" + std::string(501, 'p') + R"js("})js",
                      .prefer = prefer},
                     "23514"});
    cases.push_back(
        {"foreign key on update " + prefer,
         {.method = "PATCH",
          .path = "chapters",
          .query = chapter,
          .body = R"js({"title":"moved","part_id":"00000000-0000-4000-8000-00000000ffff"})js",
          .prefer = prefer},
         "23503"});
  }
  for (const auto& c : cases) {
    auto reply = Call(owner_, c.request);
    ASSERT_FALSE(reply.ok()) << c.name;
    EXPECT_EQ(reply.error().code, c.code) << c.name << ": " << reply.error().message;
  }
  // Neither foreign-key update left its "moved" title behind.
  EXPECT_EQ(Count("chapters", "&title=eq.moved"), 0u);
}

// Every test runs once per engine in `kBothEngines`, each run named after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, WriteTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::rest
