/*
 * Drives send-email through a FunctionRegistry on each database engine, with a FakeMailer that
 * records what it sends and can fail one delivery on request. SetUp registers the function with a
 * fixed app URL and creates a confirmed account; Account inserts users directly as the service,
 * and Welcome builds a well-formed welcome body. The tests cover single delivery, the flow switch,
 * each refusal, a retry after failed delivery and the cleaning of the greeting name.
 */
#include "functions/welcome_email.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <vector>

#include "rest/testing/rest_test.h"
#include "schema/testing/rows.h"

namespace lumeric::functions {
namespace {

namespace json = boost::json;
using namespace std::chrono_literals;
using rest::testing::User;

class FakeMailer final : public mail::Mailer {
 public:
  Status Send(const mail::MailMessage& message) override {
    // fail_next clears itself, so exactly one Send fails and the next succeeds; a failed message
    // is not recorded in sent.
    if (fail_next) {
      fail_next = false;
      return {StatusCode::kUnavailable, "mail server down"};
    }
    sent.push_back(message);
    return Status::Ok();
  }
  std::vector<mail::MailMessage> sent;
  bool fail_next = false;
};

class WelcomeEmailTest : public rest::testing::RestTest {
 protected:
  void SetUp() override {
    RestTest::SetUp();
    if (IsSkipped()) return;
    registry_.Register(SendEmailFunction(db(), mailer_, clock(), "https://app.example"));
    // Created after registration; tests needing an unconfirmed account make their own.
    confirmed_ = Account("writer@example.test", true);
  }

  std::string Account(const std::string& email, bool confirmed) {
    const std::string id = schema::testing::NewUuid();
    // An unconfirmed account gets a NULL email_confirmed_at, which ConfirmedAddress treats as no
    // confirmed address.
    InsertAsService("users", {{"id", id},
                              {"email", email},
                              {"email_confirmed_at",
                               confirmed ? std::optional<std::string>("2024-05-01T00:00:00.000Z")
                                         : std::nullopt}});
    return id;
  }

  FunctionReply Send(const std::string& user, const std::string& body) {
    return registry_.Call("send-email", {.body = body, .caller = User(user)});
  }

  // The address and name are pasted into the JSON unescaped, so they must not hold quotes or
  // backslashes.
  static std::string Welcome(const std::string& to, const std::string& name = "Ada") {
    return R"({"to":")" + to + R"(","templateSlug":"welcome","variables":{"user_name":")" + name +
           R"("}})";
  }

  FakeMailer mailer_;
  FunctionRegistry registry_{5s};
  std::string confirmed_;
};

TEST_P(WelcomeEmailTest, SendsTheWelcomeMailOncePerAccount) {
  // The mixed-case address must still match, and the name with markup tests escaping: plain text
  // keeps it verbatim while HTML must escape it.
  const FunctionReply first = Send(confirmed_, Welcome("Writer@Example.test", "<b>Ada</b> & co"));
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(json::parse(first.body).as_object().at("success").as_bool(), true);
  ASSERT_EQ(mailer_.sent.size(), 1u);
  const mail::MailMessage& mail = mailer_.sent[0];
  EXPECT_EQ(mail.to, "writer@example.test");
  EXPECT_EQ(mail.subject, "Welcome to Lumeric");
  EXPECT_NE(mail.text.find("Hi <b>Ada</b> & co,"), std::string::npos) << mail.text;
  EXPECT_NE(mail.text.find("https://app.example"), std::string::npos) << mail.text;
  EXPECT_NE(mail.html.find("Hi &lt;b&gt;Ada&lt;/b&gt; &amp; co,"), std::string::npos) << mail.html;
  // No raw bold tag anywhere shows the name was escaped; the fixed wording adds no such tag of its
  // own.
  EXPECT_EQ(mail.html.find("<b>"), std::string::npos) << mail.html;

  // A second call, even with another name, answers 200 and sends nothing, because the claim row
  // already exists.
  EXPECT_EQ(Send(confirmed_, Welcome("writer@example.test")).status, 200);
  EXPECT_EQ(mailer_.sent.size(), 1u);
}

TEST_P(WelcomeEmailTest, SendsNothingWhileTheFlowIsSwitchedOff) {
  // The service switches off the seeded welcome row; a returned array of one proves a row existed
  // to change.
  auto switched = Call(rest::testing::Service(), {.method = "PATCH",
                                                  .path = "email_flow_settings",
                                                  .query = "email_type=eq.welcome",
                                                  .body = R"({"enabled":false})",
                                                  .prefer = "return=representation"});
  ASSERT_TRUE(switched.ok()) << switched.error().message;
  ASSERT_EQ(json::parse(switched->body).as_array().size(), 1u) << "the seeded row";
  const FunctionReply reply = Send(confirmed_, Welcome("writer@example.test"));
  EXPECT_EQ(reply.status, 200) << reply.body;
  // Still 200, so a caller cannot tell a switched-off flow from a mail that was sent.
  EXPECT_TRUE(mailer_.sent.empty());
}

TEST_P(WelcomeEmailTest, RefusesOtherTemplatesAddressesAndAccounts) {
  // Unconfirmed, so its own address matches but the confirmation check refuses it.
  const std::string unconfirmed = Account("new@example.test", false);
  struct Case {
    std::string name;
    std::string user;
    std::string body;
    int status;
  };
  // Address problems answer 403 and body problems 400; each reply must carry an error member.
  const std::vector<Case> cases = {
      {"another recipient", confirmed_, Welcome("victim@example.test"), 403},
      {"an unconfirmed address", unconfirmed, Welcome("new@example.test"), 403},
      {"another template", confirmed_,
       R"({"to":"writer@example.test","templateSlug":"password-reset","variables":{}})", 400},
      {"no template", confirmed_, R"({"to":"writer@example.test"})", 400},
      {"no recipient", confirmed_, R"({"templateSlug":"welcome"})", 400},
      {"not JSON", confirmed_, "welcome", 400},
  };
  for (const Case& c : cases) {
    const FunctionReply reply = Send(c.user, c.body);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    EXPECT_TRUE(json::parse(reply.body).as_object().contains("error")) << c.name;
  }
  // None of the refused calls reached the mailer.
  EXPECT_TRUE(mailer_.sent.empty());
  // With no caller set, the registry refuses with 401 before the function runs.
  EXPECT_EQ(registry_.Call("send-email", {.body = Welcome("writer@example.test")}).status, 401);
}

TEST_P(WelcomeEmailTest, AFailedDeliveryCanBeRetried) {
  // The first delivery fails and releases the claim, so the retry sends exactly one mail.
  mailer_.fail_next = true;
  const FunctionReply failed = Send(confirmed_, Welcome("writer@example.test"));
  EXPECT_EQ(failed.status, 502);
  // The mailer's own failure text must not appear in the reply.
  EXPECT_EQ(failed.body.find("mail server down"), std::string::npos);
  EXPECT_EQ(Send(confirmed_, Welcome("writer@example.test")).status, 200);
  EXPECT_EQ(mailer_.sent.size(), 1u);
}

TEST_P(WelcomeEmailTest, GreetsWithACleanShortName) {
  // 99 bytes of 'a' plus a two-byte character reach 101 bytes, over the 100-byte limit, so the cut
  // keeps only the 'a's.
  const std::string long_name = std::string(99, 'a') + "\xc3\xa9" + "tail";
  ASSERT_EQ(Send(confirmed_, R"({"to":"writer@example.test","templateSlug":"welcome",)"
                             R"("variables":{"user_name":"  )" +
                                 long_name + R"(\r\nBcc: x@y"}})")
                .status,
            200);
  ASSERT_EQ(mailer_.sent.size(), 1u);
  // The greeting starts right after the 99 'a's: the leading spaces are trimmed, and the two-byte
  // character with everything after it, including the former CR LF and the Bcc text, is cut off.
  EXPECT_TRUE(mailer_.sent[0].text.starts_with("Hi " + std::string(99, 'a') + ",\n"))
      << mailer_.sent[0].text;
}

// Each test runs once per engine in kBothEngines, named after that engine.
INSTANTIATE_TEST_SUITE_P(Engines, WelcomeEmailTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return db::testing::EngineName(info.param); });

}  // namespace
}  // namespace lumeric::functions
