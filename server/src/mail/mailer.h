// The one way the service sends e-mail (account links, welcome mail, invitations, newsletters):
// a message in, delivered or kept in the outbox. Owns the message shape and the sending contract;
// not the wording of any message (its sender builds that) nor where it goes (smtp_mailer.h,
// outbox_mailer.h).
#pragma once

#include <string>
#include <string_view>

#include "common/status.h"

namespace lumeric::mail {

struct MailMessage {
  std::string to{};       // one address
  std::string subject{};  // one line
  std::string text{};     // the plain-text body; links written out in full
  std::string html{};     // an HTML alternative of `text`; empty: text only
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  // Hands `message` on for delivery. Errors: kInvalidArgument for a message CheckMessage
  // refuses; kUnavailable when the mail server cannot be reached or refuses; kInternal when the
  // outbox cannot be written. Blocking and thread-safe: call it from a worker thread, outside
  // any database transaction.
  virtual Status Send(const MailMessage& message) = 0;
};

// Whether `address` is one plain address: `local@domain`, at most 254 bytes, without spaces,
// brackets, quotes, commas, semicolons or control characters.
bool IsPlainAddress(std::string_view address);

// kInvalidArgument unless `message` has a plain address, a subject without line breaks and a
// body: what would let a value from a request add recipients or headers never reaches a mail
// server.
Status CheckMessage(const MailMessage& message);

}  // namespace lumeric::mail
