/*
 * Test-side HTTP/1.1 client over Boost.Beast. The constructor opens one blocking TCP connection to
 * 127.0.0.1. Send builds and writes a request, then reads the answer through Receive. SendRaw
 * followed by Receive lets a test write malformed bytes and read whatever comes back. The socket
 * and read buffer live in Impl and are shared by every call, so bytes the server sends beyond one
 * response stay buffered for the next Receive. ClosedByServer reads one more byte to learn whether
 * the server has hung up.
 */
#include "http/testing/http_client.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>

namespace lumeric::test_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = boost::beast::http;
using tcp = asio::ip::tcp;

std::string ClientResponse::Header(std::string_view name) const {
  // Header names compare case-insensitively; when a header repeats, the first in arrival order
  // wins.
  auto found = std::find_if(headers.begin(), headers.end(),
                            [&](const auto& header) { return beast::iequals(header.first, name); });
  return found == headers.end() ? "" : found->second;
}

struct HttpConnection::Impl {
  asio::io_context io;
  tcp::socket socket{io};
  beast::flat_buffer buffer;
};

// connect without an error_code throws on failure, so a constructed connection is always
// connected.
HttpConnection::HttpConnection(uint16_t port) : impl_(std::make_unique<Impl>()) {
  impl_->socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
}

HttpConnection::~HttpConnection() = default;

ClientResponse HttpConnection::Send(std::string_view method, std::string_view target,
                                    const std::vector<std::pair<std::string, std::string>>& headers,
                                    std::string body) {
  wire::request<wire::string_body> request;
  request.method_string(method);
  request.target(target);
  request.version(11);
  request.set(wire::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) request.set(name, value);
  // A POST with an empty body still goes through prepare_payload, so the server sees an explicit
  // Content-Length of 0.
  if (!body.empty() || method == "POST") {
    request.body() = std::move(body);
    request.prepare_payload();
  }
  wire::write(impl_->socket, request);
  // A HEAD answer may carry Content-Length without a body; telling Receive keeps the parser from
  // waiting for bytes that never come.
  return Receive(method == "HEAD");
}

void HttpConnection::SendRaw(std::string_view bytes) {
  asio::write(impl_->socket, asio::buffer(bytes.data(), bytes.size()));
}

ClientResponse HttpConnection::Receive(bool answer_to_head) {
  wire::response_parser<wire::string_body> parser;
  // Raises the parser's body limit to 64 MiB so large test responses parse instead of failing.
  parser.body_limit(64 * 1024 * 1024);
  parser.skip(answer_to_head);
  wire::read(impl_->socket, impl_->buffer, parser);
  wire::response<wire::string_body> message = parser.release();
  ClientResponse response{.status = static_cast<int>(message.result_int()),
                          .headers = {},
                          .body = std::move(message.body()),
                          .keep_alive = message.keep_alive()};
  for (const auto& field : message) {
    response.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  return response;
}

// Blocks until the server sends a byte or closes. Only end-of-file counts as closed: a stray byte
// (which is consumed) or any other error returns false.
bool HttpConnection::ClosedByServer() {
  char byte;
  boost::system::error_code error;
  asio::read(impl_->socket, asio::buffer(&byte, 1), error);
  return error == asio::error::eof;
}

}  // namespace lumeric::test_support
