// Delivery through a mail server (SMTP, or SMTPS/STARTTLS as the address and server offer) with
// libcurl: one connection per message, a text part and an optional HTML alternative, encoded so
// any line length and any UTF-8 survive. Owns the conversation with the server; not the message's
// wording, nor retries (a refused message is the sender's error to report).
#pragma once

#include <string>

#include "mail/mailer.h"

namespace lumeric::mail {

struct SmtpSettings {
  std::string url{};       // smtp://host:port or smtps://host:port
  std::string user{};      // empty: no authentication
  std::string password{};  // never logged
  std::string from{};      // `address` or `Name <address>`
  long timeout_seconds = 30;
};

class SmtpMailer final : public Mailer {
 public:
  explicit SmtpMailer(SmtpSettings settings);
  // Errors as Mailer::Send; kUnavailable names the server's refusal or the connection failure.
  Status Send(const MailMessage& message) override;

 private:
  SmtpSettings settings_;
  std::string from_address_;  // the bare address of `from`, for MAIL FROM
};

}  // namespace lumeric::mail
