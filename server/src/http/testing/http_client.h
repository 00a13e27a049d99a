// Test support: a blocking HTTP/1.1 client holding one keep-alive connection to a server on the
// loopback interface, for tests that talk to a real server. Tests only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeric::test_support {

struct ClientResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool keep_alive = false;

  // The value of header `name` (any case), empty when absent.
  std::string Header(std::string_view name) const;
};

class HttpConnection {
 public:
  explicit HttpConnection(uint16_t port);  // connects to 127.0.0.1:port
  ~HttpConnection();

  // Sends one request and reads its answer. A body, or a POST, gets a Content-Length.
  ClientResponse Send(std::string_view method, std::string_view target,
                      const std::vector<std::pair<std::string, std::string>>& headers = {},
                      std::string body = "");
  // Bytes as they are, for requests a well-behaved client would not send.
  void SendRaw(std::string_view bytes);
  ClientResponse Receive(bool answer_to_head = false);
  // True when the server has closed its side of the connection.
  bool ClosedByServer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumeric::test_support
