// Test support: a mailer that keeps what it is given, and the token of a link in a message.
// Tests only.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "mail/mailer.h"

namespace lumeric::accounts::testing {

class RecordingMailer final : public mail::Mailer {
 public:
  Status Send(const mail::MailMessage& message) override {
    std::lock_guard lock(mutex_);
    sent_.push_back(message);
    return Status::Ok();
  }

  std::vector<mail::MailMessage> sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }

 private:
  std::mutex mutex_;
  std::vector<mail::MailMessage> sent_;
};

// The `token` parameter of the first link in `text`; empty when there is none.
inline std::string LinkToken(const std::string& text) {
  const size_t start = text.find("token=");
  if (start == std::string::npos) return {};
  const size_t end = text.find_first_of("&\n ", start);
  return text.substr(start + 6, end == std::string::npos ? std::string::npos : end - start - 6);
}

}  // namespace lumeric::accounts::testing
