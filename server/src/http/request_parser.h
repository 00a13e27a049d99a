// Reads the bytes of one HTTP/1.1 request straight into an HttpRequest (Beast's parser underneath),
// with the server's limits: the request line and headers together, the header fields alone, their
// number, and the body. Owns parsing only; reading the socket and answering are the server's.
// Never throws for any input, so no request can end the process or touch another connection.
#pragma once

#include <boost/beast/http/basic_parser.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "http/http_message.h"

namespace lumeric::http {

struct RequestLimits {
  // Filters of 1,000 ids and long `or=(…)` trees make query strings of 64 KB and more, so the
  // request line may be long; the header fields may not.
  size_t max_head_bytes = 1024 * 1024;
  size_t max_header_field_bytes = 64 * 1024;  // every name and value together
  size_t max_header_fields = 100;
  size_t max_body_bytes = 50 * 1024 * 1024;
};

// Feed bytes with put() (Beast's basic_parser interface) until is_done(). Errors: Beast's
// `header_limit` when the head breaks a limit of `RequestLimits` (answer 431), `body_limit` for a
// body over its limit (413), `bad_target` for a target that is not a path, any other Beast parse
// error for a malformed request (400).
class RequestParser final : public boost::beast::http::basic_parser<true> {
 public:
  explicit RequestParser(const RequestLimits& limits);

  // What has been read so far: complete once is_done(), partly (for the answer's CORS headers)
  // after an error.
  const HttpRequest& request() const { return request_; }
  HttpRequest TakeRequest() { return std::move(request_); }
  // 10 for HTTP/1.0, 11 for HTTP/1.1; 11 until the request line is read.
  unsigned version() const { return version_; }

 private:
  using error_code = boost::beast::error_code;
  using string_view = boost::beast::string_view;
  using field = boost::beast::http::field;
  using verb = boost::beast::http::verb;

  void on_request_impl(verb method, string_view method_text, string_view target, int version,
                       error_code& error) override;
  void on_response_impl(int status, string_view reason, int version, error_code& error) override;
  void on_field_impl(field known_name, string_view name, string_view value,
                     error_code& error) override;
  void on_header_impl(error_code& error) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>& content_length,
                         error_code& error) override;
  size_t on_body_impl(string_view body, error_code& error) override;
  void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& error) override;
  size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& error) override;
  void on_finish_impl(error_code& error) override;

  const RequestLimits limits_;
  HttpRequest request_;
  unsigned version_ = 11;
  size_t header_fields_ = 0;
  size_t header_field_bytes_ = 0;
  // Where each lower-case name sits in request_.headers, so repeated names join in linear time.
  std::unordered_map<std::string, size_t> header_positions_;
};

}  // namespace lumeric::http
