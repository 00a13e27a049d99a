/*
 * SMTP delivery through libcurl. The constructor keeps the settings and the bare envelope sender,
 * and sets up libcurl once per process. Send validates the message and builds the header lines. It
 * then builds a MIME body: a quoted-printable text part, or a multipart/alternative of text and
 * HTML. Finally it sets the envelope, headers and body on one fresh easy handle and performs the
 * transfer. Every curl object lives in a CurlPtr, so each early return frees what was built so
 * far.
 */
#include "mail/smtp_mailer.h"

#include <curl/curl.h>
#include <sodium.h>

#include <array>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "store/ids.h"

namespace lumeric::mail {

namespace {

// libcurl's global set-up is not thread-safe; do it once, before the first handle.
void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// The address inside `Name <address>`, or the whole text.
std::string BareAddress(std::string_view from) {
  const size_t open = from.rfind('<');
  const size_t close = from.rfind('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::string(from);
  }
  return std::string(from.substr(open + 1, close - open - 1));
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// RFC 2047: a header value with non-ASCII text travels as base64 UTF-8.
std::string EncodedHeaderValue(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  // sodium_base64_encoded_len counts a terminating NUL, which sodium_bin2base64 writes and the
  // resize below removes.
  std::string encoded(sodium_base64_encoded_len(text.size(), variant), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(text.data()), text.size(), variant);
  encoded.resize(encoded.size() - 1);  // the terminating NUL
  // For example, "Grüße" becomes "=?UTF-8?B?", then the base64 of its UTF-8 bytes, then "?="; a
  // pure ASCII subject passes unchanged.
  return "=?UTF-8?B?" + encoded + "?=";
}

std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r fills a local tm, so concurrent Send calls do not share gmtime's static result.
  gmtime_r(&now, &utc);
  std::array<char, 64> text{};
  std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text.data();
}

std::string DomainOf(std::string_view address) {
  const size_t at = address.rfind('@');
  // Gives the Message-ID domain; a sender without '@' gets "localhost".
  return at == std::string_view::npos ? "localhost" : std::string(address.substr(at + 1));
}

constexpr const char* kPlainText = "text/plain; charset=UTF-8";
constexpr const char* kHtml = "text/html; charset=UTF-8";

// Quoted-printable keeps long lines and UTF-8 intact through any relay.
Status AddTextPart(curl_mime* mime, const std::string& body, const char* type) {
  curl_mimepart* part = curl_mime_addpart(mime);
  if (part == nullptr || curl_mime_data(part, body.data(), body.size()) != CURLE_OK ||
      curl_mime_type(part, type) != CURLE_OK ||
      curl_mime_encoder(part, "quoted-printable") != CURLE_OK) {
    return {StatusCode::kInternal, "cannot build the message"};
  }
  return Status::Ok();
}

// A multipart/alternative part of `mime` with the text and the HTML.
Status AddAlternatives(CURL* handle, curl_mime* mime, const MailMessage& message) {
  const Status failed(StatusCode::kInternal, "cannot build the message");
  // The alternatives belong to this CurlPtr until curl_mime_subparts succeeds, so any earlier
  // return frees them.
  CurlPtr<curl_mime> alternatives(curl_mime_init(handle));
  if (!alternatives) return failed;
  if (Status text = AddTextPart(alternatives.get(), message.text, kPlainText); !text.ok()) {
    return text;
  }
  if (Status html = AddTextPart(alternatives.get(), message.html, kHtml); !html.ok()) return html;
  curl_mimepart* part = curl_mime_addpart(mime);
  if (part == nullptr || curl_mime_subparts(part, alternatives.get()) != CURLE_OK) return failed;
  // The part owns the alternatives now; `mime` frees them.
  static_cast<void>(alternatives.release());
  if (curl_mime_type(part, "multipart/alternative") != CURLE_OK) return failed;
  return Status::Ok();
}

}  // namespace

SmtpMailer::SmtpMailer(SmtpSettings settings)
    : settings_(std::move(settings)), from_address_(BareAddress(settings_.from)) {
  InitialiseCurlOnce();
}

Status SmtpMailer::Send(const MailMessage& message) {
  if (Status checked = CheckMessage(message); !checked.ok()) return checked;
  CurlPtr<CURL> curl(curl_easy_init());
  if (!curl) return {StatusCode::kInternal, "cannot start libcurl"};
  CURL* handle = curl.get();

  // The envelope recipient goes in angle brackets. CheckMessage has already barred brackets,
  // commas and line breaks in `to`, so this stays one recipient.
  CurlPtr<curl_slist> recipients(curl_slist_append(nullptr, ("<" + message.to + ">").c_str()));
  CurlPtr<curl_slist> headers;
  for (const std::string& header :
       {"Date: " + DateHeader(), "From: " + settings_.from, "To: <" + message.to + ">",
        "Subject: " + EncodedHeaderValue(message.subject),
        "Message-ID: <" + store::NewUuid() + "@" + DomainOf(from_address_) + ">"}) {
    curl_slist* appended = curl_slist_append(headers.get(), header.c_str());
    if (appended == nullptr) return {StatusCode::kInternal, "cannot build the message"};
    // curl_slist_append returns the list head: the first call creates it, and later calls return
    // the same head. On a failed append, the list built so far stays owned by `headers`.
    if (!headers) headers.reset(appended);  // the first append makes the list's head
  }

  CurlPtr<curl_mime> mime(curl_mime_init(handle));
  // An empty html gives a single text/plain part; otherwise both bodies go as alternatives.
  const Status built = message.html.empty() ? AddTextPart(mime.get(), message.text, kPlainText)
                                            : AddAlternatives(handle, mime.get(), message);
  if (!built.ok()) return built;

  std::array<char, CURL_ERROR_SIZE> error{};
  curl_easy_setopt(handle, CURLOPT_URL, settings_.url.c_str());
  // libcurl writes into this buffer during curl_easy_perform; `error` lives until Send returns.
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error.data());
  // libcurl copies string options when they are set, so this temporary may end with the statement.
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, ("<" + from_address_ + ">").c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
  // Bounds the whole transfer in seconds, so an unresponsive server yields kUnavailable instead of
  // blocking indefinitely.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, settings_.timeout_seconds);
  // Keeps libcurl from using signals for timeouts, since Send runs on worker threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Upgrade to TLS whenever the server offers it; smtps:// is TLS from the start.
  curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (!settings_.user.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, settings_.password.c_str());
  }
  const CURLcode sent = curl_easy_perform(handle);
  if (sent != CURLE_OK) {
    return {StatusCode::kUnavailable,
            "the mail server did not take the message: " +
                std::string(error[0] != '\0' ? error.data() : curl_easy_strerror(sent))};
  }
  return Status::Ok();
}

}  // namespace lumeric::mail
