/*
 * Drives AuthApi end to end against a freshly migrated database, once per engine in kBothEngines.
 * A recording mailer lets tests read e-mailed link tokens back, and a fake clock keeps times
 * fixed. The fixture builds a new AccountsService and AuthApi for each test. Call fills in POST as
 * the default method and invokes an endpoint through its member pointer, Json checks success and
 * parses the body, and SignUp registers an address and returns its access token. Tests cover
 * refusals by error code, sign-up of new and taken addresses, sign-out, opening an e-mailed link
 * twice or with a foreign redirect, and recovery replies.
 */
#include "accounts/auth_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <memory>

#include "accounts/testing/recording_mailer.h"
#include "db/testing/test_database.h"
#include "schema/migrations.h"

namespace lumeric::accounts {
namespace {

using db::testing::EngineName;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using enum AccountErrorCode;

// Used as the public URL, the site URL and the first allowed redirect; a disallowed redirect_to
// lands here.
constexpr std::string_view kSite = "http://127.0.0.1:9";

class AuthApiTest : public db::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Engines that are unavailable skip before migrating. PasswordHashCost::kMin keeps the many
    // sign-ups cheap.
    if (IsSkipped()) return;
    ASSERT_TRUE(schema::Migrate(db()).ok());
    service_ = std::make_unique<AccountsService>(
        AccountsSettings{.jwt_secret = "0123456789abcdef0123456789abcdef",
                         .public_url = std::string(kSite),
                         .redirect_urls = {std::string(kSite), "app://localhost"},
                         .site_url = std::string(kSite),
                         .password_hash_cost = PasswordHashCost::kMin},
        db(), mailer_, clock_, nullptr, [](std::string_view) {});
    api_ = std::make_unique<AuthApi>(*service_);
  }

  // Takes the AuthCall by value so an empty method can become POST. Any endpoint with the Endpoint
  // signature can be passed.
  AuthApi::Answer Call(AuthApi::Endpoint endpoint, AuthCall call) {
    if (call.method.empty()) call.method = "POST";
    return ((*api_).*endpoint)(call);
  }

  // On failure it logs the message and returns {}, so a following at() on the result throws and
  // the test fails at that point.
  boost::json::object Json(const AuthApi::Answer& answer) {
    EXPECT_TRUE(answer.ok()) << answer.error().message;
    if (!answer.ok()) return {};
    return boost::json::parse(answer->body).as_object();
  }

  // Relies on sign-up answering a session; at() throws if the reply is a bare user.
  std::string SignUp(const std::string& email) {
    const auto session = Json(
        Call(&AuthApi::SignUp, {.body = R"({"email":")" + email + R"(","password":"secret1"})"}));
    return std::string(session.at("access_token").as_string());
  }

  // A fixed start time in milliseconds, so every run produces the same timestamps.
  FakeClock clock_{int64_t{1'800'000'000} * 1000};
  // Keeps each sent message; the tests pull link tokens out of its text with LinkToken.
  testing::RecordingMailer mailer_;
  std::unique_ptr<AccountsService> service_;
  std::unique_ptr<AuthApi> api_;
};

// Each case must fail with exactly its expected code; the case name tags every message.
TEST_P(AuthApiTest, RefusesMalformedCalls) {
  struct Case {
    std::string name;
    AuthApi::Endpoint endpoint;
    AuthCall call;
    AccountErrorCode expected;
  };
  // About 100 KiB of x pushes the body past the 64 KiB limit, so it is refused before parsing.
  const std::string huge = R"({"email":"a@example.test","password":"secret1","data":{"x":")" +
                           std::string(size_t{100} * 1024, 'x') + R"("}})";
  // The GET sign-up has no body at all, so it shows the method check runs first. "no grant type"
  // shows an absent query reaching unsupported_grant_type. The PKCE case is refused whatever its
  // body holds.
  const Case cases[] = {
      {"body not JSON", &AuthApi::SignUp, {.body = "{email:"}, kValidationFailed},
      {"body an array", &AuthApi::SignUp, {.body = "[]"}, kValidationFailed},
      {"body not UTF-8", &AuthApi::SignUp, {.body = "{\"email\":\"\xff\"}"}, kValidationFailed},
      {"e-mail a number",
       &AuthApi::SignUp,
       {.body = R"({"email":1,"password":"x"})"},
       kValidationFailed},
      {"data a list",
       &AuthApi::SignUp,
       {.body = R"({"email":"a@example.test","password":"secret1","data":[]})"},
       kValidationFailed},
      {"huge body", &AuthApi::SignUp, {.body = huge}, kRequestTooLarge},
      {"sign-up by GET", &AuthApi::SignUp, {.method = "GET"}, kMethodNotAllowed},
      {"no grant type", &AuthApi::Token, {.body = "{}"}, kValidationFailed},
      {"unknown grant type",
       &AuthApi::Token,
       {.query = "grant_type=client_credentials"},
       kValidationFailed},
      {"a PKCE code never issued",
       &AuthApi::Token,
       {.query = "grant_type=pkce", .body = R"({"auth_code":"x","code_verifier":"y"})"},
       kFlowStateNotFound},
      {"user without a bearer", &AuthApi::User, {.method = "GET"}, kNoAuthorization},
      {"user with another scheme",
       &AuthApi::User,
       {.method = "GET", .authorization = "Basic abc"},
       kNoAuthorization},
      {"user with the publishable key",
       &AuthApi::User,
       {.method = "GET", .authorization = "Bearer lmr_pk_abc"},
       kBadJwt},
      {"user by DELETE", &AuthApi::User, {.method = "DELETE"}, kMethodNotAllowed},
      {"unknown sign-out scope", &AuthApi::Logout, {.query = "scope=everyone"}, kValidationFailed},
      {"verify of an unknown type",
       &AuthApi::Verify,
       {.body = R"({"type":"magiclink","token_hash":"x"})"},
       kValidationFailed},
      {"verify of a forged token",
       &AuthApi::Verify,
       {.body = R"({"type":"recovery","token_hash":"forged"})"},
       kOtpExpired},
      {"resend of a recovery",
       &AuthApi::Resend,
       {.body = R"({"type":"recovery","email":"a@example.test"})"},
       kValidationFailed},
      {"another path", &AuthApi::NotFound, {.method = "GET"}, kNotFound},
  };
  // ASSERT_FALSE stops the test at the first case that unexpectedly succeeds.
  for (const Case& c : cases) {
    const AuthApi::Answer answer = Call(c.endpoint, c.call);
    ASSERT_FALSE(answer.ok()) << c.name;
    EXPECT_EQ(answer.error().code, c.expected)
        << c.name << ": " << AccountErrorName(answer.error().code);
  }
}

// Extra keys such as code_challenge set to null are ignored, and an empty gotrue_meta_security is
// accepted.
TEST_P(AuthApiTest, SignUpAnswersASessionOrForATakenAddressAUserWithoutIdentities) {
  const auto session = Json(Call(&AuthApi::SignUp, {.query = "redirect_to=app%3A%2F%2Flocalhost",
                                                    .body = R"({"email":"a@example.test",
      "password":"secret1","data":{"display_name":"A"},"gotrue_meta_security":{},
      "code_challenge":null,"code_challenge_method":null})"}));
  EXPECT_EQ(session.at("token_type"), "bearer");
  // 3600 is the session length the service reports for these settings.
  EXPECT_EQ(session.at("expires_in"), 3600);
  EXPECT_FALSE(session.at("refresh_token").as_string().empty());
  const auto& user = session.at("user").as_object();
  EXPECT_EQ(user.at("email"), "a@example.test");
  EXPECT_EQ(user.at("user_metadata"), (boost::json::object{{"display_name", "A"}}));
  EXPECT_EQ(user.at("identities").as_array().size(), 1u);

  // The second sign-up with the same address still succeeds, but answers a user with no
  // access_token and an empty identities list.
  const auto taken =
      Json(Call(&AuthApi::SignUp, {.body = R"({"email":"a@example.test","password":"other12"})"}));
  EXPECT_FALSE(taken.contains("access_token"));
  EXPECT_EQ(taken.at("email"), "a@example.test");
  EXPECT_TRUE(taken.at("identities").as_array().empty());
}

TEST_P(AuthApiTest, SignOutAnswersNoContent) {
  // The fixture's SignUp supplies a live access token for the Authorization header.
  const std::string token = SignUp("a@example.test");
  auto answer =
      Call(&AuthApi::Logout, {.query = "scope=local", .authorization = "Bearer " + token});
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_EQ(answer->status, 204);
  EXPECT_EQ(answer->body, "");
}

// Recover mails a link, and LinkToken takes its token from the recorded text.
TEST_P(AuthApiTest, AnOpenedLinkRedirectsWithTheSessionOrTheErrorInTheFragment) {
  SignUp("a@example.test");
  ASSERT_TRUE(Call(&AuthApi::Recover, {.query = "redirect_to=app%3A%2F%2Flocalhost%2Freset",
                                       .body = R"({"email":"a@example.test"})"})
                  .ok());
  const std::string token = testing::LinkToken(mailer_.sent().back().text);
  // redirect_to carries an encoded "#old", which WithFragment replaces with the session fragment.
  const std::string query =
      "token=" + token + "&type=recovery&redirect_to=app%3A%2F%2Flocalhost%2Freset%23old";

  auto opened = Call(&AuthApi::Verify, {.method = "GET", .query = query});
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(opened->status, 303);
  EXPECT_THAT(opened->location, StartsWith("app://localhost/reset#access_token="));
  EXPECT_THAT(opened->location, HasSubstr("&expires_in=3600&refresh_token="));
  EXPECT_THAT(opened->location, HasSubstr("&token_type=bearer&type=recovery"));

  // A second opening of the same link still answers 303, but now with otp_expired: the token works
  // once.
  auto again = Call(&AuthApi::Verify, {.method = "GET", .query = query});
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->location,
            "app://localhost/reset#error=access_denied&error_code=otp_expired&error_description="
            "Email%20link%20is%20invalid%20or%20has%20expired");

  // An unlisted host in redirect_to is replaced by kSite, and the made-up token yields an error
  // fragment.
  auto elsewhere = Call(&AuthApi::Verify, {.method = "GET",
                                           .query = "token=x&type=signup&redirect_to=https%3A%2F%2F"
                                                    "evil.example%2F"});
  ASSERT_TRUE(elsewhere.ok());
  EXPECT_THAT(elsewhere->location, StartsWith(std::string(kSite) + "#error=access_denied"));
}

// Both an unknown and a registered address must get the same {} body.
TEST_P(AuthApiTest, RecoveryAnswersAnEmptyObjectForAnyAddress) {
  SignUp("a@example.test");
  for (const char* email : {"nobody@example.test", "a@example.test"}) {
    auto answer = Call(&AuthApi::Recover, {.body = R"({"email":")" + std::string(email) + R"("})"});
    ASSERT_TRUE(answer.ok()) << email << ": " << answer.error().message;
    EXPECT_EQ(answer->body, "{}") << email;
  }
}

// Runs every test once per engine, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, AuthApiTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

}  // namespace
}  // namespace lumeric::accounts
