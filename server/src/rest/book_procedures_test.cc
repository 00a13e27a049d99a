/*
 * Tests, on both database engines, the book collaboration procedure and the planner's batch counts
 * against the BookWorldTest world of one book seen by an owner, co-author, editor, viewer and
 * stranger. SetUp registers both procedure sets. The helpers insert rows as a caller and return
 * their ids, call `rpc/<name>` as a caller, and create invitations through the service. Each test
 * checks the answer and, where rows change, reads the stored rows back as the owner.
 */
#include "rest/book_procedures.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "rest/planner_procedures.h"
#include "rest/testing/rest_test.h"

namespace lumeric::rest {
namespace {

using testing::Request;
using testing::Role;
using testing::RoleName;
using testing::Service;
using testing::User;

class BookProceduresTest : public testing::BookWorldTest {
 protected:
  void SetUp() override {
    BookWorldTest::SetUp();
    if (IsSkipped()) return;
    // The planner's batch count answers the library's cards, so its rules are tried here too.
    for (Procedure& procedure : BookProcedures()) procedures().Register(std::move(procedure));
    for (Procedure& procedure : PlannerProcedures()) procedures().Register(std::move(procedure));
  }

  // Asks for `select=id` with `return=representation`, so the reply is a one-element array whose
  // id this returns.
  std::string InsertAs(const Caller& caller, const std::string& table, const std::string& body) {
    const auto rows = Json(caller, {.method = "POST",
                                    .path = table,
                                    .query = "select=id",
                                    .body = body,
                                    .prefer = "return=representation"});
    return std::string(rows.as_array().at(0).at("id").as_string());
  }

  Result<RestReply, ApiError> Rpc(const Caller& caller, const std::string& name,
                                  const std::string& body) {
    return Call(caller, {.method = "POST", .path = "rpc/" + name, .body = body});
  }

  // Invitations are inserted as the service rather than as any caller; the default expiry lies far
  // in the future, so they stay unexpired unless a test passes an earlier one.
  std::string Invite(const std::string& email, const std::string& role,
                     const std::string& expires_at = "2999-01-01T00:00:00.000+00:00") {
    return InsertAsService(
        "book_invitations",
        {{"book_id", world_.book}, {"email", email}, {"role", role}, {"expires_at", expires_at}});
  }
};

TEST_P(BookProceduresTest, PlannerCountsCoverOnlyBooksTheCallerPlans) {
  // book_characters appears twice, so the world book's expected counts are 2 characters, 1 arc and
  // 1 location.
  for (const char* table :
       {"book_characters", "book_characters", "book_plot_arcs", "book_locations"}) {
    InsertAs(owner_, table, R"js({"book_id":")js" + world_.book + R"js(","name":"n"})js");
  }
  // The stranger's own book, with one character, gives a second book that none of the world's
  // other roles belongs to.
  const Caller stranger = User(world_.stranger);
  const std::string theirs = InsertAs(stranger, "books", R"js({"title":"Theirs"})js");
  InsertAs(stranger, "book_characters", R"js({"book_id":")js" + theirs + R"js(","name":"x"})js");

  const std::string counted =
      R"js({"outline":0,"characters":2,"arcs":1,"locations":1,"timeline":0,"notes":0,)js"
      R"js("research":0,"concepts":0,"topics":0})js";
  const std::string their_counts =
      R"js({"outline":0,"characters":1,"arcs":0,"locations":0,"timeline":0,"notes":0,)js"
      R"js("research":0,"concepts":0,"topics":0})js";
  struct Case {
    Role role;
    std::string expected;
  };
  // The owner and co-author get the world book's counts, the editor and viewer get an empty
  // object, and the stranger gets only their own book.
  const Case cases[] = {
      {Role::kOwner, "{\"" + world_.book + "\":" + counted + "}"},
      {Role::kCoAuthor, "{\"" + world_.book + "\":" + counted + "}"},
      {Role::kEditor, "{}"},
      {Role::kViewer, "{}"},
      {Role::kStranger, "{\"" + theirs + "\":" + their_counts + "}"},
  };
  // Every role asks for both books; the cases expect ids the caller may not count to be left out
  // of the answer, not refused.
  const std::string both = R"js({"_book_ids":[")js" + world_.book + "\",\"" + theirs + "\"]}";
  for (const Case& c : cases) {
    auto reply = Rpc(As(world_, c.role), "get_planner_counts_batch", both);
    ASSERT_TRUE(reply.ok()) << RoleName(c.role) << ": " << reply.error().message;
    EXPECT_EQ(boost::json::parse(reply->body), boost::json::parse(c.expected)) << RoleName(c.role);
  }
  // An anonymous call is refused with 42501, while an empty id list answers an empty object.
  auto anonymous = Rpc(testing::Anonymous(), "get_planner_counts_batch", both);
  ASSERT_FALSE(anonymous.ok());
  EXPECT_EQ(anonymous.error().code, "42501");
  auto empty = Rpc(owner_, "get_planner_counts_batch", R"js({"_book_ids":[]})js");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->body, "{}");
}

TEST_P(BookProceduresTest, OnlyTheAddresseeAcceptsAPendingUnexpiredInvitation) {
  const std::string joiner = CreateUser("joiner@example.test");
  const std::string invitation = Invite("joiner@example.test", "editor");
  const std::string call = R"js({"p_invitation_id":")js" + invitation + "\"}";

  // The owner is refused like the others: the invitation is addressed to the joiner's e-mail, and
  // owning the book does not matter.
  for (const Caller& intruder : {User(world_.stranger), owner_, testing::Anonymous()}) {
    auto refused = Rpc(intruder, "accept_book_invitation", call);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, "42501");
  }

  auto accepted = Rpc(User(joiner), "accept_book_invitation", call);
  ASSERT_TRUE(accepted.ok()) << accepted.error().message;
  const auto row = boost::json::parse(accepted->body).as_object();
  EXPECT_EQ(row.at("book_id"), world_.book.c_str());
  EXPECT_EQ(row.at("user_id"), joiner.c_str());
  EXPECT_EQ(row.at("role"), "editor");
  // Reading the row back as the owner checks that the returned id is the stored one and that the
  // invitation's role took hold.
  EXPECT_EQ(
      Json(owner_, {.path = "book_collaborators", .query = "select=id,role&user_id=eq." + joiner}),
      boost::json::parse(R"js([{"id":")js" + std::string(row.at("id").as_string()) +
                         R"js(","role":"editor"}])js"));
  EXPECT_EQ(
      Json(owner_, {.path = "book_invitations", .query = "select=status&id=eq." + invitation}),
      boost::json::parse(R"js([{"status":"accepted"}])js"));

  // Accepting again finds the invitation already accepted, so it fails with P0001 instead of
  // 42501.
  auto again = Rpc(User(joiner), "accept_book_invitation", call);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, "P0001");

  // Addressed to the viewer's e-mail but expiring in 2001, so it passes the addressee check and
  // fails on expiry with that exact message.
  const std::string expired =
      Invite("viewer@example.test", "co_author", "2001-01-01T00:00:00.000+00:00");
  auto late = Rpc(User(world_.viewer), "accept_book_invitation",
                  R"js({"p_invitation_id":")js" + expired + "\"}");
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().code, "P0001");
  EXPECT_EQ(late.error().message, "the invitation has expired");
}

// The viewer already collaborates on the book, so accepting a co_author invitation updates that
// row; the read back expects exactly one row, holding the new role.
TEST_P(BookProceduresTest, AcceptingAsAMemberChangesTheRoleInPlace) {
  const std::string invitation = Invite("viewer@example.test", "co_author");
  auto accepted = Rpc(User(world_.viewer), "accept_book_invitation",
                      R"js({"p_invitation_id":")js" + invitation + "\"}");
  ASSERT_TRUE(accepted.ok()) << accepted.error().message;
  EXPECT_EQ(Json(owner_, {.path = "book_collaborators",
                          .query = "select=role&user_id=eq." + world_.viewer}),
            boost::json::parse(R"js([{"role":"co_author"}])js"));
}

// Runs each test once per engine in kBothEngines, naming each instance with EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, BookProceduresTest,
                         ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::rest
