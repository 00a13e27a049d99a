/*
 * Implements the REST test fixture and its helpers. SetUp migrates the test database and only then
 * builds a RestEngine over the current catalogue, the fixture's procedure registry and its system
 * clock. Calls go through MakeCall, so the engine sees what the HTTP edge would pass.
 * InsertAsService writes rows directly in a transaction and skips the engine. MakeBookWorld
 * creates accounts that way, builds the book, part, chapter and section through the engine as the
 * owner, and then adds collaborator rows directly.
 */
#include "rest/testing/rest_test.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "schema/migrations.h"
#include "schema/testing/rows.h"

namespace lumeric::rest::testing {

Caller Anonymous() { return Caller{}; }

Caller Service() {
  Caller caller;
  caller.role = Caller::Role::kService;
  return caller;
}

Caller User(const std::string& id) {
  Caller caller;
  caller.role = Caller::Role::kAuthenticated;
  caller.user_id = id;
  return caller;
}

// These names label test output; "?" is reached only for a value outside the enum.
std::string RoleName(Role role) {
  switch (role) {
    case Role::kOwner:
      return "owner";
    case Role::kCoAuthor:
      return "co_author";
    case Role::kEditor:
      return "editor";
    case Role::kViewer:
      return "viewer";
    case Role::kStranger:
      return "stranger";
    case Role::kAnonymous:
      return "anonymous";
  }
  return "?";
}

// A skipped engine returns before any migration. A failed migration ends SetUp through ASSERT, so
// no engine is built over a half-migrated schema.
void RestTest::SetUp() {
  EngineTest::SetUp();
  if (IsSkipped()) return;
  const Status migrated = schema::Migrate(db());
  ASSERT_TRUE(migrated.ok()) << migrated.message();
  engine_ = std::make_unique<RestEngine>(db(), schema::Catalogue::Current(), procedures_, clock_);
}

// Every Request field is copied, along with the caller.
RestCall MakeCall(const Caller& caller, const Request& request) {
  RestCall call;
  call.method = request.method;
  call.path = request.path;
  call.query = request.query;
  call.body = request.body;
  call.prefer = request.prefer;
  call.accept = request.accept;
  call.caller = caller;
  return call;
}

Result<RestReply, ApiError> RestTest::Call(const Caller& caller, const Request& request) {
  return engine_->Handle(MakeCall(caller, request));
}

// An error answer records a failure but returns null, so the test can go on and report more. An
// empty body, such as a write without return=representation, also gives null. A body that does not
// parse fails the expectation, and the parsed value is returned anyway.
boost::json::value RestTest::Json(const Caller& caller, const Request& request) {
  auto reply = Call(caller, request);
  if (!reply.ok()) {
    ADD_FAILURE() << request.method << " " << request.path << "?" << request.query << ": "
                  << reply.error().code << " " << reply.error().message;
    return nullptr;
  }
  if (reply->body.empty()) return nullptr;
  boost::json::error_code error;
  auto value = boost::json::parse(reply->body, error);
  EXPECT_FALSE(error) << reply->body;
  return value;
}

// The callback's result tells Write whether the insert succeeded. On failure the returned id stays
// empty.
std::string RestTest::InsertAsService(
    std::string_view table,
    std::vector<std::pair<std::string, std::optional<std::string>>> values) {
  const schema::Table* found = schema::Catalogue::Current().FindTable(table);
  EXPECT_NE(found, nullptr) << table;
  std::string id;
  const bool written = schema::testing::Write(db(), [&](db::Transaction& tx) {
    auto inserted = schema::testing::InsertRow(tx, *found, std::move(values));
    EXPECT_TRUE(inserted.ok()) << table << ": " << inserted.error().message;
    if (inserted.ok()) id = inserted.value();
    return inserted.ok();
  });
  EXPECT_TRUE(written) << table;
  return id;
}

// One id is shared by the users and profiles rows, and the onboarding row refers to it through
// user_id.
std::string RestTest::CreateUser(const std::string& email) {
  const std::string id = schema::testing::NewUuid();
  InsertAsService("users", {{"id", id}, {"email", email}});
  InsertAsService("profiles", {{"id", id}, {"email", email}});
  InsertAsService("user_onboarding", {{"user_id", id}});
  return id;
}

BookWorld RestTest::MakeBookWorld() {
  BookWorld world;
  world.owner = CreateUser("owner@example.test");
  world.co_author = CreateUser("co_author@example.test");
  world.editor = CreateUser("editor@example.test");
  world.viewer = CreateUser("viewer@example.test");
  world.stranger = CreateUser("stranger@example.test");
  const Caller owner = User(world.owner);
  // The select=id query and return=representation make the reply an array of rows carrying ids. An
  // empty string is returned when no row comes back.
  auto insert = [&](const std::string& table, const std::string& body) {
    const auto rows = Json(owner, {.method = "POST",
                                   .path = table,
                                   .query = "select=id",
                                   .body = body,
                                   .prefer = "return=representation"});
    return rows.is_array() && !rows.as_array().empty()
               ? std::string(rows.as_array()[0].as_object().at("id").as_string())
               : std::string();
  };
  // The order matters: each insert needs the id made by the one before it (book, then part, then
  // chapter, then section).
  world.book = insert("books", R"({"title":"The Long Road"})");
  world.part = insert("parts", R"({"book_id":")" + world.book + R"(","title":"Part One"})");
  world.chapter = insert("chapters", R"({"book_id":")" + world.book + R"(","part_id":")" +
                                         world.part + R"(","title":"Chapter 1"})");
  world.section = insert("sections", R"({"chapter_id":")" + world.chapter +
                                         R"(","title":"Opening","word_count":2,)"
                                         R"("content":{"html":"<p>It began.</p>"}})");
  // Collaborators are inserted by the service, so they bypass the engine's rules and hooks.
  for (const auto& [user, role] :
       {std::pair{world.co_author, "co_author"}, std::pair{world.editor, "editor"},
        std::pair{world.viewer, "viewer"}}) {
    InsertAsService("book_collaborators",
                    {{"book_id", world.book}, {"user_id", user}, {"role", std::string(role)}});
  }
  return world;
}

// Each book-world role maps to its user; kAnonymous maps to a caller with no user.
Caller RestTest::As(const BookWorld& world, Role role) const {
  switch (role) {
    case Role::kOwner:
      return User(world.owner);
    case Role::kCoAuthor:
      return User(world.co_author);
    case Role::kEditor:
      return User(world.editor);
    case Role::kViewer:
      return User(world.viewer);
    case Role::kStranger:
      return User(world.stranger);
    case Role::kAnonymous:
      return Anonymous();
  }
  return Anonymous();
}

// The world is built only when the engine is not skipped, after RestTest::SetUp has migrated the
// database.
void BookWorldTest::SetUp() {
  RestTest::SetUp();
  if (IsSkipped()) return;
  world_ = MakeBookWorld();
  owner_ = User(world_.owner);
}

}  // namespace lumeric::rest::testing
