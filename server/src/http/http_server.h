// The HTTP/1.1 server: Boost.Beast on Asio C++20 coroutines. Owns the socket work only (accept,
// read within the limits of request_parser.h and time limits, keep-alive, write) on one I/O
// thread, and the worker pool on which the router runs, so the I/O thread never blocks. Knows
// nothing of routes, CORS or errors beyond handing unreadable requests to Router::Refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/status.h"
#include "http/router.h"

namespace lumeric::http {

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;  // 0: a free port
  size_t max_body_bytes = 50 * 1024 * 1024;
  int worker_threads = 8;
  // Peers whose X-Forwarded-For names the client (client_address.h).
  std::vector<std::string> trusted_proxies{};
};

class HttpServer {
 public:
  // Binds and listens; nothing is read until Serve. Errors: kUnavailable when the address
  // cannot be resolved or bound (for example, the port is taken).
  static Result<std::unique_ptr<HttpServer>> Listen(const HttpServerOptions& options);
  ~HttpServer();  // Stop()

  // The bound port (the one chosen when 0 was asked for), also after Stop.
  uint16_t port() const;

  // Starts serving on the server's own threads and returns. `router` must outlive the server.
  void Serve(const Router& router);

  // Closes the listener and every connection and joins the threads: requests in flight are
  // dropped once their database work ends. Idempotent.
  void Stop();

 private:
  struct Impl;
  explicit HttpServer(std::unique_ptr<Impl> impl);
  uint16_t port_;
  std::unique_ptr<Impl> impl_;  // null once stopped
};

}  // namespace lumeric::http
