/*
 * Tests the REST engine end to end on each database engine. A parameterised fixture adds a second
 * chapter with three sections to the shared book world, and each read then checks typed JSON,
 * embeds, filters, ordering, paging and counts, output formats, and the error code of each refused
 * request. A separate cross-engine test runs the same writes and reads on both engines and
 * compares the reply bodies byte for byte. Most expectations depend on the exact rows SetUp
 * inserts, so a change to those rows means updating the expected titles, counts and ranges below.
 */
#include "rest/rest_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <regex>

#include "rest/testing/rest_test.h"
#include "schema/migrations.h"
#include "schema/testing/rows.h"

namespace lumeric::rest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Request;
using testing::User;

// Reads run against a book with two chapters: "Chapter 1" (in a part, one section "Opening",
// 2 words) and "Chapter 2" (no part, sections B, A and "C, (quoted)" with 10, 20, 30 words).
class RestReadTest : public testing::BookWorldTest {
 protected:
  // The base SetUp must run first, because it creates the world, owner and engine that every call
  // below uses.
  void SetUp() override {
    BookWorldTest::SetUp();
    // IsSkipped is true when the base SetUp skipped this engine; returning here keeps requests
    // away from a database that was never set up.
    if (IsSkipped()) return;
    // return=representation together with select=id makes the reply carry the new row's id, which
    // the section inserts and most filters below need.
    chapter2_ = Id(Json(owner_, {.method = "POST",
                                 .path = "chapters",
                                 .query = "select=id",
                                 .body = R"js({"book_id":")js" + world_.book +
                                         R"js(","title":"Chapter 2","order_index":1})js",
                                 .prefer = "return=representation"}));
    // Bulk insert with an array body, where `columns` (quoted names, percent-encoded) limits which
    // keys are read from each element. Rows are inserted out of title order, with statuses B
    // completed, A draft and C null, which the filter and order cases rely on.
    const auto inserted = Call(
        owner_,
        {.method = "POST",
         .path = "sections",
         .query = "columns=%22chapter_id%22,%22title%22,%22order_index%22,%22word_count%22,"
                  "%22status%22",
         .body = R"js([{"chapter_id":")js" + chapter2_ +
                 R"js(","title":"B","order_index":1,"word_count":10,"status":"completed"},)js"
                 R"js({"chapter_id":")js" +
                 chapter2_ +
                 R"js(","title":"A","order_index":0,"word_count":20,"status":"draft"},)js"
                 R"js({"chapter_id":")js" +
                 chapter2_ +
                 R"js(","title":"C, (quoted)","order_index":2,"word_count":30,"status":null}])js"});
    // ASSERT aborts SetUp, so a failed insert stops the test instead of letting later expectations
    // run against missing rows.
    ASSERT_TRUE(inserted.ok()) << inserted.error().message;
  }

  // Reads the id of the first row of a representation reply; at() and the as_* calls throw if the
  // reply is not a non-empty array of objects with an id.
  static std::string Id(const boost::json::value& rows) {
    return std::string(rows.as_array().at(0).as_object().at("id").as_string());
  }

  // The `title` of each row of a read of chapter 2's sections with `query` appended.
  std::vector<std::string> SectionTitles(const std::string& query) {
    // Always filters to chapter 2 and orders by title ascending, so expected titles are listed in
    // title order; `query` must start with & to be appended.
    const auto rows = Json(
        owner_, {.path = "sections",
                 .query = "select=title&chapter_id=eq." + chapter2_ + "&order=title.asc" + query});
    std::vector<std::string> titles;
    // A reply that is not an array yields an empty list instead of throwing, so the case fails on
    // its own expectation.
    if (!rows.is_array()) return titles;
    for (const auto& row : rows.as_array()) {
      titles.emplace_back(row.as_object().at("title").as_string());
    }
    return titles;
  }

  std::string chapter2_;
};

// Checks that each column comes back with its JSON type: strings, numbers, booleans, null, nested
// JSON objects and arrays, and timestamps.
TEST_P(RestReadTest, AnswersTypedJson) {
  const auto books = Json(owner_, {.path = "books", .query = "id=eq." + world_.book});
  const auto& book = books.as_array().at(0).as_object();
  EXPECT_EQ(book.at("title"), "The Long Road");
  EXPECT_EQ(book.at("current_word_count"), 62);
  EXPECT_EQ(book.at("is_public"), false);
  EXPECT_EQ(book.at("subtitle"), nullptr);
  EXPECT_EQ(book.at("metadata"), boost::json::parse(R"js({"is_first_project":true})js"));
  // created_at must be UTC with exactly three fractional digits and an explicit +00:00 offset.
  EXPECT_TRUE(std::regex_match(std::string(book.at("created_at").as_string()),
                               std::regex(R"js(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}\+00:00)js")));
  const auto onboarding = Json(
      owner_, {.path = "user_onboarding", .query = "select=support_needs,onboarding_complete"});
  EXPECT_EQ(onboarding,
            boost::json::parse(R"js([{"support_needs":[],"onboarding_complete":false}])js"));
  // Booleans compare as booleans on both engines.
  for (const auto& [query, rows] : {std::pair{"is_public=is.false", 1u},
                                    {"is_public=is.true", 0u},
                                    {"is_public=eq.false", 1u},
                                    {"is_public=not.is.false", 0u},
                                    {"is_public=is.unknown", 0u}}) {
    // Each pair is a boolean filter and the row count expected for the one book, whose is_public
    // is false rather than null, so is.unknown matches nothing.
    EXPECT_EQ(Json(owner_, {.path = "books", .query = query}).as_array().size(), rows) << query;
  }
}

// Embeds one to-many chain downward and, further below, one to-one chain upward. Dotted parameters
// scope order and limit to an embed, and the limit applies per chapter: chapter 2's sections by
// order_index descending are C(2), B(1), A(0), and limit 2 keeps C and B. The object+json accept
// makes the reply a single object.
TEST_P(RestReadTest, EmbedsBothWaysWithOrderAndLimitPerParent) {
  const auto book = Json(
      owner_, {.path = "books",
               .query = "select=title,chapters(title,sections(title))&id=eq." + world_.book +
                        "&chapters.order=order_index.asc&chapters.sections.order=order_index.desc"
                        "&chapters.sections.limit=2",
               .accept = "application/vnd.pgrst.object+json"});
  EXPECT_EQ(book, boost::json::parse(R"js({"title":"The Long Road","chapters":[
      {"title":"Chapter 1","sections":[{"title":"Opening"}]},
      {"title":"Chapter 2","sections":[{"title":"C, (quoted)"},{"title":"B"}]}]})js"));

  // Aliases rename the embedded keys, and a to-one embed renders as an object rather than an
  // array.
  const auto section =
      Json(owner_, {.path = "sections",
                    .query = "select=title,chapter:chapters(title,book:books(title))"
                             "&id=eq." +
                             world_.section});
  EXPECT_EQ(section, boost::json::parse(R"js([{"title":"Opening","chapter":{"title":"Chapter 1",
      "book":{"title":"The Long Road"}}}])js"));
}

// The sections.title filter applies to the embed. With !inner it also drops chapters that have no
// matching section; without it, every chapter stays and only its list is filtered, so Chapter 1
// gets [].
TEST_P(RestReadTest, InnerEmbedsFilterParentsAndPlainOnesDoNot) {
  const std::string base = "book_id=eq." + world_.book + "&sections.title=eq.A&order=title.asc";
  EXPECT_EQ(
      Json(owner_, {.path = "chapters", .query = "select=title,sections!inner(title)&" + base}),
      boost::json::parse(R"js([{"title":"Chapter 2","sections":[{"title":"A"}]}])js"));
  EXPECT_EQ(Json(owner_, {.path = "chapters", .query = "select=title,sections(title)&" + base}),
            boost::json::parse(R"js([{"title":"Chapter 1","sections":[]},
                                   {"title":"Chapter 2","sections":[{"title":"A"}]}])js"));
  // An embed that selects nothing only filters; `embed=is.null` keeps parents without a match.
  EXPECT_EQ(Json(owner_, {.path = "chapters", .query = "select=title,sections!inner()&" + base}),
            boost::json::parse(R"js([{"title":"Chapter 2"}])js"));
  // sections=is.null keeps only parents whose filtered embed is empty; Chapter 1 has no section
  // titled A.
  EXPECT_EQ(Json(owner_, {.path = "chapters",
                          .query = "select=title,sections(title)&sections=is.null&" + base}),
            boost::json::parse(R"js([{"title":"Chapter 1","sections":[]}])js"));
}

// The ... prefix spreads the to-one chapter's columns into the section object. The -> and ->>
// operators (percent-encoded as -%3E and -%3E%3E) read a JSON key as JSON or as text, in select
// and in filters alike.
TEST_P(RestReadTest, SpreadsAndJsonPaths) {
  EXPECT_EQ(Json(owner_, {.path = "sections",
                          .query = "select=title,...chapters(chapter_title:title)&id=eq." +
                                   world_.section}),
            boost::json::parse(R"js([{"title":"Opening","chapter_title":"Chapter 1"}])js"));
  EXPECT_EQ(Json(owner_, {.path = "sections",
                          .query = "select=html:content-%3E%3Ehtml,raw:content-%3Ehtml"
                                   "&content-%3E%3Ehtml=eq.%3Cp%3EIt+began.%3C%2Fp%3E"}),
            boost::json::parse(R"js([{"html":"<p>It began.</p>","raw":"<p>It began.</p>"}])js"));
  EXPECT_EQ(Json(owner_, {.path = "books",
                          .query = "select=title&metadata-%3E%3Eis_first_project=eq.true"}),
            boost::json::parse(R"js([{"title":"The Long Road"}])js"));
}

// Each query is appended to chapter 2's section read, so expected titles stay in ascending order.
// Values are percent-encoded, for example %22 for the double quotes inside in() and or(), and %7B
// and %7D for the braces of like(any). Worked case: gt.10 and lte.20 over word counts 10, 20 and
// 30 leaves only A. The last case shows that not.eq.draft drops C because its null status compares
// as unknown, while isdistinct counts null as different and keeps C.
TEST_P(RestReadTest, Filters) {
  struct Case {
    std::string name;
    std::string query;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {"eq", "&title=eq.A", {"A"}},
      {"neq", "&title=neq.A", {"B", "C, (quoted)"}},
      {"gt and lte", "&word_count=gt.10&word_count=lte.20", {"A"}},
      {"like with * as %", "&title=like.C*", {"C, (quoted)"}},
      {"like is case-sensitive", "&title=like.c*", {}},
      {"ilike", "&title=ilike.c%2C%25", {"C, (quoted)"}},
      {"like with an escaped %", "&title=like.*%5C%25", {}},
      {"like(any)", "&title=like(any).%7BA*,B*%7D", {"A", "B"}},
      {"is null", "&status=is.null", {"C, (quoted)"}},
      {"not is null", "&status=not.is.null", {"A", "B"}},
      {"in with a quoted element", "&title=in.(A,%22C,+(quoted)%22)", {"A", "C, (quoted)"}},
      {"in with an empty list", "&title=in.()", {}},
      {"not in", "&title=not.in.(A,B)", {"C, (quoted)"}},
      {"or with a nested and",
       "&or=(title.eq.B,and(word_count.gt.15,word_count.lt.25))",
       {"A", "B"}},
      {"or with a quoted value",
       "&or=(title.eq.%22C,+(quoted)%22,title.eq.A)",
       {"A", "C, (quoted)"}},
      {"not.or", "&not.or=(title.eq.A,title.eq.B)", {"C, (quoted)"}},
      {"match", "&title=match.%5E%5BAB%5D%24", {"A", "B"}},
      {"imatch", "&title=imatch.%5Ea%24", {"A"}},
      {"isdistinct", "&status=isdistinct.completed", {"A", "C, (quoted)"}},
      {"not.eq keeps null unknown", "&status=not.eq.draft", {"B"}},
  };
  // The case name is streamed into the failure message so a failing row of the table can be
  // identified.
  for (const auto& c : cases) {
    EXPECT_THAT(SectionTitles(c.query), ElementsAreArray(c.titles)) << c.name;
  }
}

// The owner's onboarding row is first patched to support_needs [editing, motivation]. Array
// operators cs (contains), cd (contained by), ov (overlap) and not.cs are then checked by row
// count, and cs on a JSON column matches a subset of keys and values.
TEST_P(RestReadTest, ArrayAndJsonContainment) {
  ASSERT_TRUE(Call(owner_, {.method = "PATCH",
                            .path = "user_onboarding",
                            .query = "user_id=eq." + world_.owner,
                            .body = R"js({"support_needs":["editing","motivation"]})js"})
                  .ok());
  struct Case {
    std::string name;
    std::string query;
    size_t rows;
  };
  const std::vector<Case> cases = {
      {"cs", "support_needs=cs.%7Bediting%7D", 1},
      {"cs of more", "support_needs=cs.%7Bediting,outlining%7D", 0},
      {"cd", "support_needs=cd.%7Bediting,motivation,outlining%7D", 1},
      {"ov", "support_needs=ov.%7Boutlining,motivation%7D", 1},
      {"ov of none", "support_needs=ov.%7Boutlining%7D", 0},
      {"not.cs", "support_needs=not.cs.%7Boutlining%7D", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Json(owner_, {.path = "user_onboarding", .query = "select=id&" + c.query})
                  .as_array()
                  .size(),
              c.rows)
        << c.name;
  }
  EXPECT_EQ(Json(owner_, {.path = "books",
                          .query = "select=title&metadata=cs.%7B%22is_first_project%22:true%7D"})
                .as_array()
                .size(),
            1u);
}

// Builds an in() list of 1500 ids in which only entry 700 is the seeded section and the rest are
// well-formed filler UUIDs, checking that a long list is accepted and still finds the one real
// row.
TEST_P(RestReadTest, InListOfThousandsOfIds) {
  std::string list;
  for (int i = 0; i < 1500; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-9000-%012d", i);
    if (i > 0) list += ',';
    list += i == 700 ? world_.section : std::string(id);
  }
  EXPECT_EQ(Json(owner_, {.path = "sections", .query = "select=title&id=in.(" + list + ")"}),
            boost::json::parse(R"js([{"title":"Opening"}])js"));
}

TEST_P(RestReadTest, OrdersWithNullsAndByRelatedColumns) {
  const std::string chapter = "&chapter_id=eq." + chapter2_;
  auto titles = [&](const std::string& order) {
    const auto rows =
        Json(owner_, {.path = "sections", .query = "select=title" + chapter + "&order=" + order});
    std::vector<std::string> out;
    for (const auto& row : rows.as_array())
      out.emplace_back(row.as_object().at("title").as_string());
    return out;
  };
  EXPECT_THAT(titles("status.asc.nullsfirst,title.asc"), ElementsAre("C, (quoted)", "B", "A"));
  EXPECT_THAT(titles("status.desc.nullslast"), ElementsAre("A", "B", "C, (quoted)"));
  EXPECT_THAT(titles("status.asc"), ElementsAre("B", "A", "C, (quoted)"));
  EXPECT_THAT(titles("word_count.desc"), ElementsAre("C, (quoted)", "A", "B"));

  // Orders all four sections by a column of their to-one chapter: chapter titles descending put
  // chapter 2's A, B and C (sorted by title) before Chapter 1's Opening.
  const auto sections =
      Json(owner_, {.path = "sections",
                    .query = "select=title,chapters(title)&order=chapters(title).desc,title.asc"});
  std::vector<std::string> by_chapter;
  for (const auto& row : sections.as_array())
    by_chapter.emplace_back(row.as_object().at("title").as_string());
  EXPECT_THAT(by_chapter, ElementsAre("A", "B", "C, (quoted)", "Opening"));
}

// offset=1 and limit=2 over three sections return rows 1 to 2. The reply has status 206 because
// the page is partial, and Content-Range is first-last/total.
TEST_P(RestReadTest, PagesAndCounts) {
  auto reply = Call(owner_, {.path = "sections",
                             .query = "select=title&chapter_id=eq." + chapter2_ +
                                      "&order=title.asc&offset=1&limit=2",
                             .prefer = "count=exact"});
  ASSERT_TRUE(reply.ok()) << reply.error().message;
  EXPECT_EQ(reply->status, 206);
  EXPECT_THAT(reply->headers,
              ElementsAre(std::pair<std::string, std::string>("Content-Range", "1-2/3")));
  EXPECT_EQ(boost::json::parse(reply->body),
            boost::json::parse(R"js([{"title":"B"},{"title":"C, (quoted)"}])js"));

  // HEAD over all four sections: no body, the full range 0-3/4, and status 200 because nothing is
  // cut off.
  auto head = Call(owner_, {.method = "HEAD", .path = "sections", .prefer = "count=exact"});
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->body, "");
  EXPECT_EQ(head->headers.front().second, "0-3/4");
  EXPECT_EQ(head->status, 200);

  auto none = Call(owner_, {.path = "books", .query = "title=eq.nothing", .prefer = "count=exact"});
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->headers.front().second, "*/0");
  EXPECT_EQ(none->body, "[]");
}

// object+json refuses both zero rows and several rows (select=id reads all four sections) with
// PGRST116.
TEST_P(RestReadTest, SingleObjectWantsExactlyOneRow) {
  for (const std::string query : {"title=eq.nothing", "select=id"}) {
    auto reply =
        Call(owner_,
             {.path = "sections", .query = query, .accept = "application/vnd.pgrst.object+json"});
    ASSERT_FALSE(reply.ok()) << query;
    EXPECT_EQ(reply.error().code, "PGRST116") << query;
  }
}

// The CSV has a header line, quotes the field that contains a comma, writes null as an empty
// field, and ends without a trailing newline.
TEST_P(RestReadTest, CsvAndStrippedNulls) {
  auto csv = Call(owner_, {.path = "sections",
                           .query = "select=title,word_count,status&chapter_id=eq." + chapter2_ +
                                    "&order=title.asc",
                           .accept = "text/csv"});
  ASSERT_TRUE(csv.ok());
  EXPECT_EQ(csv->body, "title,word_count,status\nA,20,draft\nB,10,completed\n\"C, (quoted)\",30,");
  // nulls=stripped drops null members, so C's object has no status key.
  EXPECT_EQ(Json(owner_, {.path = "sections",
                          .query = "select=title,status&title=like.C*",
                          .accept = "application/vnd.pgrst.array+json;nulls=stripped"}),
            boost::json::parse(R"js([{"title":"C, (quoted)"}])js"));
}

// Each malformed or unsupported request must fail with its own code. Values are checked against
// the column type: 22P02 for text that does not parse and 22003 for a value outside the column's
// range.
TEST_P(RestReadTest, RefusesBadRequestsBeforeSql) {
  struct Case {
    std::string name;
    Request request;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"unknown table", {.path = "nope"}, "PGRST205"},
      {"internal table", {.path = "users"}, "PGRST205"},
      {"unknown column in select", {.path = "books", .query = "select=nope"}, "42703"},
      {"unknown column in a filter", {.path = "books", .query = "nope=eq.1"}, "42703"},
      {"unknown column in order", {.path = "books", .query = "order=nope.asc"}, "42703"},
      {"unknown relationship", {.path = "books", .query = "select=*,nope(*)"}, "PGRST200"},
      {"hint naming no key", {.path = "books", .query = "select=*,chapters!nope(*)"}, "PGRST200"},
      {"ambiguous self reference",
       {.path = "comments", .query = "select=*,comments(*)"},
       "PGRST201"},
      {"filter on no embed", {.path = "books", .query = "chapters.title=eq.x"}, "PGRST108"},
      {"bad uuid", {.path = "books", .query = "id=eq.abc"}, "22P02"},
      {"bad integer", {.path = "books", .query = "target_word_count=eq.many"}, "22P02"},
      {"integer out of range",
       {.path = "books", .query = "target_word_count=eq.99999999999"},
       "22003"},
      {"bad timestamp", {.path = "books", .query = "created_at=gt.yesterday"}, "22P02"},
      {"bad boolean", {.path = "books", .query = "is_public=eq.maybe"}, "22P02"},
      {"full-text search", {.path = "books", .query = "title=fts.road"}, "PGRST127"},
      {"range operator", {.path = "books", .query = "title=sl.%5B1,2%5D"}, "PGRST127"},
      {"containment on text", {.path = "books", .query = "title=cs.%7Ba%7D"}, "42883"},
      {"json path on text", {.path = "books", .query = "select=title-%3Ea"}, "42883"},
      {"is true on text", {.path = "books", .query = "title=is.true"}, "42804"},
      {"order by a to-many embed",
       {.path = "books", .query = "select=*,chapters(title)&order=chapters(title).asc"},
       "PGRST118"},
      {"unknown cast", {.path = "books", .query = "select=title::point"}, "42704"},
      {"parse error", {.path = "books", .query = "title=eqq.x"}, "PGRST100"},
  };
  for (const auto& c : cases) {
    auto reply = Call(owner_, c.request);
    ASSERT_FALSE(reply.ok()) << c.name;
    EXPECT_EQ(reply.error().code, c.code) << c.name << ": " << reply.error().message;
  }
  // An unknown profile is refused with PGRST106; the call is built as a raw RestCall so that its
  // profile field can be set.
  RestCall call;
  call.path = "books";
  call.profile = "private";
  call.caller = owner_;
  auto profile = engine().Handle(call);
  ASSERT_FALSE(profile.ok());
  EXPECT_EQ(profile.error().code, "PGRST106");
}

// A value full of SQL punctuation stays data. As a filter value it matches no row; as a quoted
// column name it is an unknown column (42703); and the books table still holds its one row
// afterwards.
TEST_P(RestReadTest, HostileValuesAreData) {
  const std::string evil = "x%27)%3B+DROP+TABLE+books%3B+--";
  EXPECT_EQ(Json(owner_, {.path = "books", .query = "select=id&title=eq." + evil}),
            boost::json::parse("[]"));
  auto named = Call(owner_, {.path = "books", .query = "select=id,%22" + evil + "%22"});
  ASSERT_FALSE(named.ok());
  EXPECT_EQ(named.error().code, "42703");
  EXPECT_EQ(Json(owner_, {.path = "books", .query = "select=id"}).as_array().size(), 1u);
}

// Runs every fixture test once per engine, and names each instance after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, RestReadTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

// The same writes and reads on both engines answer with identical bytes (every type, nested
// JSON with its key order, Unicode and escapes, JSON paths, embeds).
TEST(CrossEngineTest, AnswersWithIdenticalBytes) {
  // Fixed ids keep the bodies comparable across engines, where generated ids would differ.
  const std::string owner = "00000000-0000-4000-8000-0000000000a1";
  const std::string book = "00000000-0000-4000-8000-0000000000b1";
  const std::string chapter = "00000000-0000-4000-8000-0000000000c1";
  // The writes cover Unicode, escaped quotes, nested JSON with unsorted keys and decimals, a
  // control character, an exponent, an array column, and a timestamp with a non-UTC offset.
  const std::vector<Request> writes = {
      {.method = "POST",
       .path = "books",
       .body = R"js({"id":")js" + book + R"js(","title":"Ünïcode \"quoted\"","target_word_count":5,
                   "writing_goals":{"z":1.50,"a":[true,null,"é"],"nested":{"bb":2,"a":-0.25}}})js"},
      {.method = "POST",
       .path = "chapters",
       .body =
           R"js({"id":")js" + chapter + R"js(","book_id":")js" + book + R"js(","title":"One"})js"},
      {.method = "POST",
       .path = "sections",
       .query = "columns=chapter_id,title,word_count,content",
       .body = R"js([{"chapter_id":")js" + chapter +
               R"js(","title":"a\nb","word_count":3,"content":{"html":"<p>😀 \u0001</p>","n":1e2}},
                    {"chapter_id":")js" +
               chapter + R"js(","title":"c","word_count":4}])js"},
      {.method = "PATCH",
       .path = "user_onboarding",
       .query = "user_id=eq." + owner,
       .body = R"js({"support_needs":["editing","motivation"],"writing_goal":"finish_wip",
                     "completed_at":"2026-03-03T10:00:00.5+05:30"})js"},
      {.method = "POST",
       .path = "daily_word_counts",
       .body = R"js({"date":"2026-03-03","words_written":7,"baseline_word_counts":{"x":1}})js"},
  };
  const std::vector<Request> reads = {
      {.path = "books",
       .query = "select=id,title,status,is_public,target_word_count,current_word_count,"
                "writing_goals,metadata,goal:writing_goals->nested->>a,first:writing_goals->a->0,"
                "chapters(title,word_count,sections(title,word_count,content,status))"
                "&chapters.sections.order=title.asc"},
      {.path = "user_onboarding",
       .query = "select=support_needs,writing_goal,completed_at,onboarding_complete"},
      {.path = "daily_word_counts", .query = "select=date,words_written,baseline_word_counts"},
      {.path = "sections",
       .query = "select=title,html:content->>html,n:content->n&order=title.asc",
       .accept = "text/csv"},
  };
  // One list of reply bodies per engine, in the order of `reads`.
  std::vector<std::vector<std::string>> answers;
  for (const auto engine : db::testing::kBothEngines) {
    auto created = db::testing::TestDatabase::Create(engine);
    ASSERT_TRUE(created.ok()) << created.error().message();
    // An empty optional means this engine's database is not configured in the environment, so the
    // whole test is skipped.
    if (!created->has_value()) GTEST_SKIP() << "LUMERIC_TEST_PG_URL is not set";
    db::Database& database = created->value().database();
    ASSERT_TRUE(schema::Migrate(database).ok());
    const auto& catalogue = schema::Catalogue::Current();
    // Seeds the owner directly in one transaction, bypassing the REST engine: the users and
    // profiles rows, plus the onboarding row that the PATCH later updates.
    ASSERT_TRUE(schema::testing::Write(database, [&](db::Transaction& tx) {
      return schema::testing::InsertRow(tx, *catalogue.FindTable("users"),
                                        {{"id", owner}, {"email", "o@example.test"}})
                 .ok() &&
             schema::testing::InsertRow(tx, *catalogue.FindTable("profiles"),
                                        {{"id", owner}, {"email", "o@example.test"}})
                 .ok() &&
             schema::testing::InsertRow(tx, *catalogue.FindTable("user_onboarding"),
                                        {{"user_id", owner}})
                 .ok();
    }));
    // Each engine gets its own RestEngine over its freshly migrated database, with an empty
    // procedure registry.
    const ProcedureRegistry procedures;
    const SystemClock clock;
    RestEngine rest(database, catalogue, procedures, clock);
    auto run = [&](const Request& request) {
      return rest.Handle(testing::MakeCall(User(owner), request));
    };
    for (const auto& write : writes) {
      auto reply = run(write);
      ASSERT_TRUE(reply.ok()) << write.path << ": " << reply.error().message;
    }
    answers.emplace_back();
    for (const auto& read : reads) {
      auto reply = run(read);
      ASSERT_TRUE(reply.ok()) << read.path << ": " << reply.error().message;
      answers.back().push_back(reply->body);
    }
  }
  // Both engines must have run; comparing them pairwise then demands identical bytes for every
  // read.
  ASSERT_EQ(answers.size(), 2u);
  for (size_t i = 0; i < reads.size(); ++i) {
    EXPECT_EQ(answers[0][i], answers[1][i]) << reads[i].path << "?" << reads[i].query;
  }
  // Pins the onboarding body itself: the +05:30 time is converted to UTC and padded to
  // milliseconds, and the keys follow the select order.
  EXPECT_EQ(answers[0][1],
            R"js([{"support_needs":["editing","motivation"],"writing_goal":"finish_wip",)js"
            R"js("completed_at":"2026-03-03T04:30:00.500+00:00","onboarding_complete":false}])js");
}

}  // namespace
}  // namespace lumeric::rest
