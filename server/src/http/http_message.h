// A request and a response as route handlers see them: plain values with no socket and no Beast
// types, so handlers are tested without a connection. The server (http_server.h) converts them
// from and to the wire.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeric::http {

struct HttpRequest {
  std::string method;          // as sent: GET, HEAD, POST, PATCH, PUT, DELETE, OPTIONS, ...
  std::string path;            // percent-decoded, without the query; `*` for `OPTIONS *`
  std::string encoded_path{};  // the same as sent, still percent-encoded
  std::string query;           // raw, without `?`, still form-encoded
  // Names in lower case; a repeated header arrives once, its values joined by ", ".
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The client's IP address (client_address.h), which rate limits count; empty when unknown.
  std::string remote_address{};

  // The value of header `lower_case_name`, empty when absent.
  std::string_view Header(std::string_view lower_case_name) const {
    for (const auto& [name, value] : headers) {
      if (name == lower_case_name) return value;
    }
    return {};
  }
};

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // for HEAD, only its length is sent
};

}  // namespace lumeric::http
