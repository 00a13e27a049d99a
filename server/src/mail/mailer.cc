/*
 * Validates outgoing mail before any mailer sends it. IsPlainAddress accepts one address with text
 * on both sides of a single '@'. CheckMessage adds subject and body checks, so no request value
 * can add recipients or header lines.
 */
#include "mail/mailer.h"

#include <algorithm>
#include <string_view>

namespace lumeric::mail {

namespace {

constexpr size_t kMaxAddressLength = 254;

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

}  // namespace

bool IsPlainAddress(std::string_view address) {
  const size_t at = address.find('@');
  // For example, "@x.test" fails at == 0, "a@" fails at + 1 == size, and "a@b@c" fails the second
  // find.
  if (address.empty() || address.size() > kMaxAddressLength || at == 0 ||
      at == std::string_view::npos || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  return std::none_of(address.begin(), address.end(), [](char c) {
    // The cast makes UTF-8 bytes (0x80 and up) allowed, rather than negative chars below ' '.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' ||
           c == '"' || c == '(' || c == ')' || c == '\\';
  });
}

Status CheckMessage(const MailMessage& message) {
  if (!IsPlainAddress(message.to)) {
    return {StatusCode::kInvalidArgument, "not a plain e-mail address: " + message.to};
  }
  if (message.subject.empty() || HasLineBreak(message.subject)) {
    return {StatusCode::kInvalidArgument, "the subject must be one non-empty line"};
  }
  if (message.text.empty()) return {StatusCode::kInvalidArgument, "the message has no text"};
  return Status::Ok();
}

}  // namespace lumeric::mail
