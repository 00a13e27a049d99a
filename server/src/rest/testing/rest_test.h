// Test support: a REST engine over a fresh, migrated database of either engine, calls made as
// any caller, and a small world of one book shared by an owner with a co-author, an editor and
// a viewer, plus a stranger. Tests only.
#pragma once

#include <boost/json/value.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "auth/caller.h"
#include "db/testing/test_database.h"
#include "rest/procedures.h"
#include "rest/rest_engine.h"

namespace lumeric::rest::testing {

// One call, as the HTTP edge would make it.
struct Request {
  std::string method = "GET";
  std::string path{};
  std::string query{};
  std::string body{};
  std::string prefer{};
  std::string accept{};
};

// The RestCall the HTTP edge would make of `request` for `caller`.
RestCall MakeCall(const Caller& caller, const Request& request);

Caller Anonymous();
Caller Service();
Caller User(const std::string& id);

// The roles of the book world, and `Anonymous` for none.
enum class Role { kOwner, kCoAuthor, kEditor, kViewer, kStranger, kAnonymous };
std::string RoleName(Role role);
// Every role, in the order of the access matrix (tests/access_matrix.json).
inline constexpr Role kRoles[] = {Role::kOwner,  Role::kCoAuthor, Role::kEditor,
                                  Role::kViewer, Role::kStranger, Role::kAnonymous};

struct BookWorld {
  std::string owner, co_author, editor, viewer, stranger;  // user ids
  std::string book, part, chapter, section;
};

class RestTest : public db::testing::EngineTest {
 protected:
  void SetUp() override;

  // Runs `request` as `caller`.
  Result<RestReply, ApiError> Call(const Caller& caller, const Request& request);
  // Runs `request` and returns its body parsed; fails the test on an error answer.
  boost::json::value Json(const Caller& caller, const Request& request);

  // An account with its profile and onboarding rows, as sign-up makes them. Returns its id.
  std::string CreateUser(const std::string& email);
  // Inserts a row as the service would (no rule, no hooks); returns its id.
  std::string InsertAsService(
      std::string_view table,
      std::vector<std::pair<std::string, std::optional<std::string>>> values);

  // The book world, made through the engine as its owner; collaborators added by the service.
  BookWorld MakeBookWorld();
  Caller As(const BookWorld& world, Role role) const;

  ProcedureRegistry& procedures() { return procedures_; }
  const Clock& clock() const { return clock_; }
  RestEngine& engine() { return *engine_; }

 private:
  SystemClock clock_;
  ProcedureRegistry procedures_;
  std::unique_ptr<RestEngine> engine_;
};

// A RestTest that starts from the book world, the owner as its usual caller.
class BookWorldTest : public RestTest {
 protected:
  void SetUp() override;

  BookWorld world_;
  Caller owner_;
};

}  // namespace lumeric::rest::testing
