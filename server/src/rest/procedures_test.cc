/*
 * Exercises the rpc endpoint on both database engines. SetUp registers four procedures (a sum of
 * two integers, one that always fails, one that answers nothing and one that answers rows) and has
 * the owner create three books. The tests then check that scalar, void and row answers come back,
 * with the request's select, filter, order, limit and count applied to the rows. They also check
 * that unknown names, arguments and values, and errors the procedure raises, are refused with
 * their codes.
 */
#include "rest/procedures.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "rest/testing/rest_test.h"
#include "schema/ddl.h"

namespace lumeric::rest {
namespace {

using schema::ColumnType;
using testing::Request;
using testing::User;

// Three procedures of the shapes the engine answers: a scalar, nothing, and rows.
class ProceduresTest : public testing::BookWorldTest {
 protected:
  void SetUp() override {
    BookWorldTest::SetUp();
    // Nothing is registered or created when the base fixture skips this engine.
    if (IsSkipped()) return;
    procedures().Register({"add",
                           {{"a", ColumnType::kInteger}, {"b", ColumnType::kInteger, false}},
                           [](ProcedureCall& call) -> Result<ProcedureResult, ApiError> {
                             // `b` is declared optional, so when absent it arrives as null and
                             // counts as 0; `a=40` alone answers 40.
                             const auto& b = call.arguments.Get("b");
                             // Arguments arrive as canonical text, so each integer is read back
                             // with stoll; `a` is required and therefore always present.
                             const int64_t sum =
                                 std::stoll(*call.arguments.Get("a")) + (b ? std::stoll(*b) : 0);
                             return ProcedureResult{.kind = ProcedureResult::Kind::kJson,
                                                    .json = std::to_string(sum)};
                           }});
    // The error's code, P0001, is what the refusal case below expects to reach the client.
    procedures().Register({"refuse", {}, [](ProcedureCall&) -> Result<ProcedureResult, ApiError> {
                             return ApiError{"P0001", "not today", std::nullopt, std::nullopt};
                           }});
    procedures().Register({"nothing", {}, [](ProcedureCall&) -> Result<ProcedureResult, ApiError> {
                             // A default ProcedureResult has kind kVoid, which the endpoint
                             // answers with 204 and an empty body.
                             return ProcedureResult{};
                           }});
    // The caller's books whose title starts with `prefix`: rows the request then shapes.
    procedures().Register(
        {"my_titles",
         {{"prefix", ColumnType::kText}},
         [](ProcedureCall& call) -> Result<ProcedureResult, ApiError> {
           // The engine decides the form of placeholders and of the uuid expressions, so the SQL
           // is built per engine.
           const db::Engine engine = call.transaction.engine();
           const schema::Column id{.name = "id", .type = ColumnType::kUuid};
           ProcedureResult result{.kind = ProcedureResult::Kind::kRows};
           // Selects id and title in the same order as `shape.columns`; the prefix match is `LIKE
           // $2 || '%'`.
           result.rows.text =
               "SELECT " + schema::SelectExpression(engine, id, "\"id\"") +
               " AS \"id\", \"title\" AS \"title\" FROM \"books\" WHERE \"user_id\" = " +
               schema::ParamExpression(engine, ColumnType::kUuid, db::Placeholder(engine, 1)) +
               " AND \"title\" LIKE " + db::Placeholder(engine, 2) + " || '%'";
           // Parameter order follows the placeholder numbers: 1 is the caller's id, 2 is the
           // prefix.
           result.rows.params = {call.caller.user_id, *call.arguments.Get("prefix")};
           result.shape.name = "my_titles";
           result.shape.columns = {id, {.name = "title", .type = ColumnType::kText}};
           return result;
         }});
    // Two of these titles start with "Se"; "Other" never matches the prefix used below.
    for (const char* title : {"Second", "Sequel", "Other"}) {
      ASSERT_TRUE(
          Call(User(world_.owner), {.method = "POST",
                                    .path = "books",
                                    .body = std::string(R"js({"title":")js") + title + "\"}"})
              .ok());
    }
  }
};

TEST_P(ProceduresTest, AnswersScalarsNothingAndShapedRows) {
  const Caller owner = User(world_.owner);
  // A POST body with both arguments: 1 + 2 answers 3.
  EXPECT_EQ(Json(owner, {.method = "POST", .path = "rpc/add", .body = R"js({"a":1,"b":2})js"}), 3);
  // A GET with only `a` in the query: 40 + 0 answers 40.
  EXPECT_EQ(Json(owner, {.path = "rpc/add", .query = "a=40"}), 40);
  auto nothing = Call(owner, {.method = "POST", .path = "rpc/nothing"});
  ASSERT_TRUE(nothing.ok());
  EXPECT_EQ(nothing->status, 204);
  EXPECT_EQ(nothing->body, "");

  // The prefix "Se" gives Second and Sequel. `neq.Sequel` removes Sequel, `select=title` keeps one
  // column, and the exact count is 1.
  auto rows = Call(owner, {.method = "POST",
                           .path = "rpc/my_titles",
                           .query = "select=title&title=neq.Sequel&order=title.desc&limit=5",
                           .body = R"js({"prefix":"Se"})js",
                           .prefer = "count=exact"});
  ASSERT_TRUE(rows.ok()) << rows.error().message;
  EXPECT_EQ(boost::json::parse(rows->body), boost::json::parse(R"js([{"title":"Second"}])js"));
  // One row out of an exact count of one, so the first header reads 0-0/1.
  EXPECT_EQ(rows->headers.front().second, "0-0/1");
  // Another caller's rows are what the procedure gives them.
  EXPECT_EQ(Json(User(world_.stranger), {.path = "rpc/my_titles", .query = "prefix=S"}),
            boost::json::parse("[]"));
}

TEST_P(ProceduresTest, RefusesUnknownNamesArgumentsAndValues) {
  struct Case {
    std::string name;
    Request request;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"unknown procedure",
       {.method = "POST", .path = "rpc/nope", .body = R"js({"a":1})js"},
       "PGRST202"},
      {"unknown argument",
       {.method = "POST", .path = "rpc/add", .body = R"js({"a":1,"c":2})js"},
       "PGRST202"},
      {"missing argument", {.method = "POST", .path = "rpc/add", .body = "{}"}, "PGRST202"},
      {"body not an object", {.method = "POST", .path = "rpc/add", .body = "[1]"}, "PGRST102"},
      {"value of the wrong type", {.path = "rpc/add", .query = "a=one"}, "22P02"},
      {"raised by the procedure", {.method = "POST", .path = "rpc/refuse"}, "P0001"},
  };
  for (const auto& c : cases) {
    auto reply = Call(User(world_.owner), c.request);
    // Every case must fail; the case name labels any assertion that does not hold.
    ASSERT_FALSE(reply.ok()) << c.name;
    EXPECT_EQ(reply.error().code, c.code) << c.name << ": " << reply.error().message;
  }
  // The message names the procedure and the argument names that were given, here `a`.
  EXPECT_EQ(
      Call(User(world_.owner), {.method = "POST", .path = "rpc/nope", .body = R"js({"a":1})js"})
          .error()
          .message,
      "Could not find the function public.nope(a) in the schema cache");
}

// The suite runs once per engine and is named after it.
INSTANTIATE_TEST_SUITE_P(Engines, ProceduresTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::rest
