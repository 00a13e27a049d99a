/*
 * Runs the outbox mailer against each engine in kBothEngines. SetUp migrates the schema before any
 * test touches the outbox. Mailer builds a mailer whose log sink appends lines under a mutex, and
 * Recipients reads the outbox back as a list of addresses. The tests check that messages come back
 * oldest first up to the count, that text and HTML survive the round trip and print, that the log
 * line names the subject but neither recipient nor body, and that a refused message leaves no row
 * and no log line.
 */
#include "mail/outbox_mailer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "db/testing/test_database.h"
#include "schema/migrations.h"

namespace lumeric::mail {
namespace {

using db::testing::EngineName;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class OutboxMailerTest : public db::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(schema::Migrate(db()).ok());
  }

  OutboxMailer Mailer() {
    // The sink captures `this`, so a mailer from Mailer() must not outlive the fixture; the mutex
    // makes the sink thread-safe, as OutboxMailer requires.
    return OutboxMailer(db(), clock_, [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      log_.emplace_back(line);
    });
  }

  std::vector<std::string> Recipients(int count) {
    auto messages = ReadOutbox(db(), count);
    EXPECT_TRUE(messages.ok()) << messages.error().message();
    std::vector<std::string> recipients;
    // On a read error, the failure is recorded and an empty list returned, so the caller's
    // expectation fails with a readable diff instead of dereferencing an error.
    for (const auto& entry : messages.ok() ? *messages : std::vector<OutboxMessage>{}) {
      recipients.push_back(entry.message.to);
    }
    return recipients;
  }

  SystemClock clock_;
  std::mutex mutex_;
  std::vector<std::string> log_;
};

TEST_P(OutboxMailerTest, KeepsEveryMessageAndReadsTheLatestBackOldestFirst) {
  OutboxMailer mailer = Mailer();
  for (const char* to : {"one@example.test", "two@example.test", "three@example.test"}) {
    ASSERT_TRUE(mailer.Send({.to = to, .subject = "Link", .text = "Open it"}).ok());
  }
  // After three sends, a count of 2 gives the two newest in sending order, 10 gives all three, and
  // 0 gives none.
  EXPECT_THAT(Recipients(2), ElementsAre("two@example.test", "three@example.test"));
  EXPECT_THAT(Recipients(10),
              ElementsAre("one@example.test", "two@example.test", "three@example.test"));
  EXPECT_THAT(Recipients(0), ElementsAre());
}

TEST_P(OutboxMailerTest, KeepsBothBodiesAndPrintsTheText) {
  const MailMessage message{.to = "writer@example.test",
                            .subject = "Reset your password",
                            .text = "Open http://127.0.0.1/auth/v1/verify?token=abc&type=recovery",
                            .html = "<p>Open the link</p>"};
  ASSERT_TRUE(Mailer().Send(message).ok());
  auto read = ReadOutbox(db(), 1);
  ASSERT_TRUE(read.ok()) << read.error().message();
  ASSERT_EQ(read->size(), 1u);
  const OutboxMessage& kept = read->front();
  EXPECT_EQ(kept.message.to, message.to);
  EXPECT_EQ(kept.message.subject, message.subject);
  EXPECT_EQ(kept.message.text, message.text);
  EXPECT_EQ(kept.message.html, message.html);

  const std::string printed = FormatOutbox(*read);
  EXPECT_THAT(printed, HasSubstr("To: writer@example.test"));
  EXPECT_THAT(printed, HasSubstr("Subject: Reset your password"));
  EXPECT_THAT(printed, HasSubstr(message.text));
}

// The links in a body carry tokens that sign their holder in; logs go to places mail does not.
TEST_P(OutboxMailerTest, LogsSubjectButNeitherRecipientNorBody) {
  ASSERT_TRUE(Mailer()
                  .Send({.to = "writer@example.test",
                         .subject = "Confirm your address",
                         .text = "token=secret-token-123"})
                  .ok());
  // One successful send yields exactly one log line.
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_THAT(log_[0], Not(HasSubstr("writer@example.test")));
  EXPECT_THAT(log_[0], HasSubstr("Confirm your address"));
  EXPECT_THAT(log_[0], Not(HasSubstr("secret-token-123")));
}

TEST_P(OutboxMailerTest, RefusedMessageIsNeitherKeptNorLogged) {
  const Status sent =
      Mailer().Send({.to = "a@example.test\r\nBcc: b@example.test", .subject = "x", .text = "y"});
  EXPECT_EQ(sent.code(), StatusCode::kInvalidArgument);
  // The refusal happens in CheckMessage before any transaction, so neither the table nor the log
  // changes.
  EXPECT_THAT(Recipients(10), ElementsAre());
  EXPECT_THAT(log_, ElementsAre());
}

// Each instantiated test's name carries the engine name from EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, OutboxMailerTest, ::testing::ValuesIn(db::testing::kBothEngines),
                         [](const auto& info) { return EngineName(info.param); });

}  // namespace
}  // namespace lumeric::mail
