// The mailer of a server without a mail server: every message becomes a row of the internal
// table `mail_outbox` and one log line naming its row id and subject (never the recipient, nor
// the body, whose links carry tokens). Also reads the latest messages back, for `lumeric-server --outbox` and
// for tests that follow the links. Not delivery (smtp_mailer.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/status.h"
#include "db/database.h"
#include "mail/mailer.h"

namespace lumeric::mail {

class OutboxMailer final : public Mailer {
 public:
  // Receives one log line per message; must be thread-safe.
  using LogSink = std::function<void(std::string_view line)>;

  // `database` and `clock` (which stamps the rows) must outlive the mailer.
  OutboxMailer(db::Database& database, const Clock& clock, LogSink log)
      : database_(database), clock_(clock), log_(std::move(log)) {}

  Status Send(const MailMessage& message) override;

 private:
  db::Database& database_;
  const Clock& clock_;
  LogSink log_;
};

struct OutboxMessage {
  std::string id;
  std::string created_at;  // `YYYY-MM-DDTHH:MM:SS.mmm+00:00`
  MailMessage message;
};

// The latest `count` messages of the outbox, oldest first. kUnavailable when the database cannot
// be read.
Result<std::vector<OutboxMessage>> ReadOutbox(db::Database& database, int count);

// `messages` as a person reads them in a terminal: a header line per message (time, recipient,
// subject), then its text.
std::string FormatOutbox(const std::vector<OutboxMessage>& messages);

}  // namespace lumeric::mail
