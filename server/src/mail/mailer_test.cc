/*
 * Table-driven check of CheckMessage. Each case copies one valid message, changes one field
 * through `with`, and states whether it must pass; every refusal must also be kInvalidArgument.
 * The cases cover extra recipients, CR/LF header injection in the address or subject, brackets,
 * spaces and empty fields, and confirm that a non-ASCII subject and text are accepted.
 */
#include "mail/mailer.h"

#include <gtest/gtest.h>

namespace lumeric::mail {
namespace {

TEST(CheckMessageTest, RefusesWhatCouldAddRecipientsOrHeaders) {
  const MailMessage good{.to = "writer@example.test", .subject = "Hello", .text = "Body"};
  struct Case {
    std::string name;
    MailMessage message;
    bool accepted;
  };
  // `with` copies `good`, so each case differs from the valid message in one field and a failure
  // points at that field.
  auto with = [&](auto change) {
    MailMessage message = good;
    change(message);
    return message;
  };
  const Case cases[] = {
      {"plain message", good, true},
      {"no at sign", with([](MailMessage& m) { m.to = "writer.example.test"; }), false},
      {"two at signs", with([](MailMessage& m) { m.to = "a@b@example.test"; }), false},
      {"nothing before the at", with([](MailMessage& m) { m.to = "@example.test"; }), false},
      {"second recipient", with([](MailMessage& m) { m.to = "a@example.test,b@x.test"; }), false},
      {"header in the address",
       with([](MailMessage& m) { m.to = "a@example.test\r\nBcc: b@x.test"; }), false},
      {"angle brackets", with([](MailMessage& m) { m.to = "<a@example.test>"; }), false},
      {"space", with([](MailMessage& m) { m.to = "a b@example.test"; }), false},
      {"header in the subject", with([](MailMessage& m) { m.subject = "Hi\r\nBcc: b@x.test"; }),
       false},
      {"empty subject", with([](MailMessage& m) { m.subject = ""; }), false},
      {"empty text", with([](MailMessage& m) { m.text = ""; }), false},
      {"non-ASCII subject and text", with([](MailMessage& m) { m.subject = m.text = "Grüße ✍"; }),
       true},
  };
  for (const Case& c : cases) {
    const Status status = CheckMessage(c.message);
    // The case name and status message accompany each failure, so one broken case is named among
    // the rest.
    EXPECT_EQ(status.ok(), c.accepted) << c.name << ": " << status.message();
    if (!c.accepted) {
      EXPECT_EQ(status.code(), StatusCode::kInvalidArgument) << c.name;
    }
  }
}

}  // namespace
}  // namespace lumeric::mail
