/*
 * Tests SmtpMailer against an in-process fake server that listens on a loopback port picked by the
 * system, answers one SMTP conversation and records what it was told in MAIL FROM, RCPT TO and
 * DATA. Each test points the mailer's settings at the fake's url and sends one message. It then
 * checks either the recorded transcript or the status code that came back. The fake serves on its
 * own thread from construction, and its destructor wakes a pending accept before joining, so a
 * server that no client reached still shuts down.
 */
#include "mail/smtp_mailer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <mutex>
#include <thread>

namespace lumeric::mail {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using ::testing::HasSubstr;

// A mail server on 127.0.0.1 that speaks just enough SMTP for one message per connection and
// records what it was told. `refuse_recipients` answers RCPT with 550.
class FakeSmtpServer {
 public:
  explicit FakeSmtpServer(bool refuse_recipients = false)
      : refuse_recipients_(refuse_recipients),
        acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    // The thread starts in the body, after every member Serve touches has been constructed.
    thread_ = std::thread([this] { Serve(); });
  }
  // A server nobody called still waits in accept: one connection, closed at once, ends it.
  ~FakeSmtpServer() {
    asio::io_context io;
    tcp::socket poke(io);
    boost::system::error_code ignored;
    // The poke only has to wake a pending accept, so its errors are ignored; Serve then reads end
    // of file on its first line and leaves the loop.
    poke.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port_), ignored);
    poke.close(ignored);
    thread_.join();
  }

  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }

  struct Transcript {
    std::string mail_from, rcpt_to, data;
  };
  Transcript transcript() {
    // Returns a copy taken under the lock, because Serve may still be writing the transcript on
    // its own thread.
    std::lock_guard lock(mutex_);
    return transcript_;
  }

 private:
  void Serve() {
    boost::system::error_code error;
    tcp::socket socket(io_);
    acceptor_.accept(socket, error);
    if (error) return;
    asio::streambuf buffer;
    // Both lambdas share `error`, so any failed write or read ends the loop at the next check.
    auto reply = [&](std::string_view line) { asio::write(socket, asio::buffer(line), error); };
    auto read_line = [&] {
      // read_until may pull bytes past the line into `buffer`; getline consumes only up to the
      // newline, so the rest waits for the next read, DATA included.
      asio::read_until(socket, buffer, "\r\n", error);
      if (error) return std::string();
      std::istream stream(&buffer);
      std::string line;
      std::getline(stream, line);
      // Strips the CR that getline leaves, so exact matches such as `line == "DATA"` work.
      if (line.ends_with('\r')) line.pop_back();
      return line;
    };
    reply("220 fake ESMTP\r\n");
    while (!error) {
      const std::string line = read_line();
      std::lock_guard lock(mutex_);
      if (line.starts_with("EHLO") || line.starts_with("HELO")) {
        reply("250 fake\r\n");
      } else if (line.starts_with("MAIL FROM:")) {
        transcript_.mail_from = line.substr(10);
        reply("250 ok\r\n");
      } else if (line.starts_with("RCPT TO:")) {
        transcript_.rcpt_to = line.substr(8);
        reply(refuse_recipients_ ? "550 no such mailbox\r\n" : "250 ok\r\n");
      } else if (line == "DATA") {
        reply("354 go ahead\r\n");
        asio::read_until(socket, buffer, "\r\n.\r\n", error);
        const auto bytes = buffer.data();
        std::string data(asio::buffers_begin(bytes), asio::buffers_end(bytes));
        const size_t end = data.find("\r\n.\r\n");
        transcript_.data = data.substr(0, end);
        // Drops the body and the 5-byte terminator, e.g. "abc\r\n.\r\n" has end 3 and consumes 8,
        // leaving any QUIT already buffered.
        buffer.consume(end + 5);
        reply("250 queued\r\n");
      } else if (line == "QUIT") {
        reply("221 bye\r\n");
        break;
      } else if (!error) {
        reply("500 unknown\r\n");
      }
    }
  }

  const bool refuse_recipients_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  const uint16_t port_ = acceptor_.local_endpoint().port();
  std::mutex mutex_;
  Transcript transcript_;
  std::thread thread_;
};

SmtpSettings SettingsFor(std::string url) {
  // No user is set, so the mailer does not authenticate.
  return {.url = std::move(url), .from = "Lumeric <no-reply@lumeric.test>", .timeout_seconds = 10};
}

TEST(SmtpMailerTest, DeliversTextAndHtmlToTheOneRecipient) {
  FakeSmtpServer server;
  SmtpMailer mailer(SettingsFor(server.url()));
  const Status sent = mailer.Send({.to = "writer@example.test",
                                   .subject = "Grüße",
                                   .text = "Welcome aboard",
                                   .html = "<p>Welcome aboard</p>"});
  ASSERT_TRUE(sent.ok()) << sent.message();
  const auto transcript = server.transcript();
  EXPECT_THAT(transcript.mail_from, HasSubstr("<no-reply@lumeric.test>"));
  EXPECT_EQ(transcript.rcpt_to, "<writer@example.test>");
  EXPECT_THAT(transcript.data, HasSubstr("From: Lumeric <no-reply@lumeric.test>"));
  EXPECT_THAT(transcript.data, HasSubstr("To: <writer@example.test>"));
  // The non-ASCII subject must arrive as a UTF-8 base64 encoded word, not as raw bytes.
  EXPECT_THAT(transcript.data, HasSubstr("Subject: =?UTF-8?B?R3LDvMOfZQ==?="));
  EXPECT_THAT(transcript.data, HasSubstr("multipart/alternative"));
  EXPECT_THAT(transcript.data, HasSubstr("Welcome aboard"));
  EXPECT_THAT(transcript.data, HasSubstr("<p>Welcome aboard</p>"));
}

TEST(SmtpMailerTest, ReportsARefusedRecipientAsUnavailable) {
  FakeSmtpServer server(/*refuse_recipients=*/true);
  const Status sent = SmtpMailer(SettingsFor(server.url()))
                          .Send({.to = "nobody@example.test", .subject = "Hi", .text = "Hello"});
  EXPECT_EQ(sent.code(), StatusCode::kUnavailable) << sent.message();
}

TEST(SmtpMailerTest, ReportsAnUnreachableServerAsUnavailable) {
  std::string url;
  {
    FakeSmtpServer closed;  // its port is free again once it is gone
    url = closed.url();
  }
  // The fake was destroyed at the end of the block, so nothing listens on this port any more and
  // the connection fails.
  const Status sent =
      SmtpMailer(SettingsFor(url)).Send({.to = "a@example.test", .subject = "Hi", .text = "x"});
  EXPECT_EQ(sent.code(), StatusCode::kUnavailable) << sent.message();
}

TEST(SmtpMailerTest, RefusesABadMessageWithoutConnecting) {
  FakeSmtpServer server;
  const Status sent =
      SmtpMailer(SettingsFor(server.url()))
          .Send({.to = "a@example.test, b@example.test", .subject = "Hi", .text = "x"});
  EXPECT_EQ(sent.code(), StatusCode::kInvalidArgument);
  // An empty recipient shows that no RCPT ever reached the fake for the comma-separated address.
  EXPECT_EQ(server.transcript().rcpt_to, "");
}

}  // namespace
}  // namespace lumeric::mail
