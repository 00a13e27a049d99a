#include "http/http_server.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <exception>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "http/client_address.h"
#include "http/error_table.h"
#include "http/log.h"
#include "http/request_parser.h"

namespace lumeric::http {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace wire = boost::beast::http;
using tcp = asio::ip::tcp;

constexpr auto kAwait = asio::as_tuple(asio::use_awaitable);

constexpr auto kIdleTimeout = std::chrono::seconds(60);
// Once a request has begun, its head must follow soon: a client trickling bytes holds a connection
// only this long.
constexpr auto kHeadTimeout = std::chrono::seconds(10);
constexpr auto kTransferTimeout = std::chrono::minutes(5);
// After refusing a request whose body is still coming, the rest is read and dropped for this long
// before closing, so the client reads the answer instead of a reset connection.
constexpr auto kDrainTimeout = std::chrono::seconds(2);
constexpr size_t kReadChunk = 64 * 1024;
// Accept fails repeatedly when the process is out of descriptors; pausing lets connections close.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);

using WireResponse = wire::response<wire::string_body>;

WireResponse ToWire(HttpResponse response, const HttpRequest& request, unsigned version,
                    bool keep_alive) {
  WireResponse message(static_cast<wire::status>(response.status), version);
  for (auto& [name, value] : response.headers) message.insert(name, value);
  if (request.method == "HEAD") {
    message.content_length(response.body.size());
  } else {
    message.body() = std::move(response.body);
    message.prepare_payload();
  }
  message.keep_alive(keep_alive);
  return message;
}

bool IsDisconnect(const boost::system::error_code& error) {
  return error == wire::error::end_of_stream || error == wire::error::partial_message ||
         error == asio::error::eof || error == asio::error::connection_reset ||
         error == asio::error::operation_aborted || error == beast::error::timeout;
}

// The error answering a request that could not be read; nullopt when the peer simply left.
std::optional<ApiError> ReadFailure(const boost::system::error_code& error) {
  if (IsDisconnect(error)) return std::nullopt;
  ApiError failure;
  if (error == wire::error::body_limit) {
    failure.code = kBodyTooLargeCode;
    failure.message = "The request body is larger than the server accepts";
  } else if (error == wire::error::header_limit) {
    failure.code = kHeaderTooLargeCode;
    failure.message = "The request line and headers are larger, or the headers more, than the "
                      "server accepts";
  } else if (error == wire::error::bad_target) {
    failure.code = kMalformedRequestCode;
    failure.message = "The request target is not a path";
  } else {
    failure.code = kMalformedRequestCode;
    failure.message = "Malformed HTTP request: " + error.message();
  }
  return failure;
}

enum class ReadStage { kHead, kMessage };

// Feeds `parser` from `buffer` and the stream until it holds the head or the whole message;
// `error` is the parser's or the stream's error, `end_of_stream` when the peer left between
// requests.
asio::awaitable<void> Read(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                           RequestParser& parser, ReadStage stage,
                           boost::system::error_code& error) {
  auto done = [&] { return stage == ReadStage::kHead ? parser.is_header_done() : parser.is_done(); };
  while (!done()) {
    if (buffer.size() > 0) {
      const bool had_some = parser.got_some();
      buffer.consume(parser.put(buffer.data(), error));
      if (stage == ReadStage::kHead && !had_some && parser.got_some()) {
        stream.expires_after(kHeadTimeout);
      }
      if (error == wire::error::need_more) {
        error = {};
      } else if (error) {
        co_return;
      } else {
        continue;
      }
    }
    size_t bytes = 0;
    std::tie(error, bytes) = co_await stream.async_read_some(buffer.prepare(kReadChunk), kAwait);
    if (error == asio::error::eof) {
      error = {};
      if (parser.got_some()) {
        parser.put_eof(error);
        if (!error && !done()) error = wire::error::partial_message;
      } else {
        error = wire::error::end_of_stream;
      }
      co_return;
    }
    if (error) co_return;
    buffer.commit(bytes);
  }
}

// Reads and drops what the peer still sends, for a short while, then lets it go.
asio::awaitable<void> Drain(beast::tcp_stream& stream, beast::flat_buffer& buffer) {
  stream.expires_after(kDrainTimeout);
  boost::system::error_code error;
  while (!error) {
    buffer.clear();
    std::tie(error, std::ignore) = co_await stream.async_read_some(buffer.prepare(kReadChunk), kAwait);
  }
}

}  // namespace

struct HttpServer::Impl {
  explicit Impl(const HttpServerOptions& options)
      : limits{.max_body_bytes = options.max_body_bytes},
        trusted_proxies(options.trusted_proxies),
        workers(options.worker_threads) {}

  asio::awaitable<void> Accept();
  asio::awaitable<void> Session(beast::tcp_stream stream);
  asio::awaitable<void> Converse(beast::tcp_stream& stream, const std::string& remote_address);
  asio::awaitable<HttpResponse> OnWorkers(const HttpRequest& request);
  // The router's answer, run on a worker; logs server errors.
  HttpResponse Handle(const HttpRequest& request) const;
  asio::awaitable<void> Answer(beast::tcp_stream& stream, HttpResponse response,
                               const HttpRequest& request, unsigned version, bool keep_alive,
                               boost::system::error_code& error);

  const RequestLimits limits;
  const std::vector<std::string> trusted_proxies;
  uint16_t port = 0;
  const Router* router = nullptr;
  // Declaration order is teardown order in reverse: the pool and the listener go before the
  // io_context whose services they use.
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::thread_pool workers;
  std::thread io_thread;
};

asio::awaitable<void> HttpServer::Impl::Accept() {
  asio::steady_timer pause(io);
  while (acceptor.is_open()) {
    auto [error, socket] = co_await acceptor.async_accept(kAwait);
    if (error == asio::error::operation_aborted) co_return;
    if (error) {
      LogLine(stderr, "lumeric-server: accept failed: " + error.message());
      pause.expires_after(kAcceptRetryDelay);
      co_await pause.async_wait(kAwait);
      continue;
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    asio::co_spawn(io, Session(beast::tcp_stream(std::move(socket))), asio::detached);
  }
}

asio::awaitable<void> HttpServer::Impl::Session(beast::tcp_stream stream) {
  boost::system::error_code error;
  const tcp::endpoint peer = stream.socket().remote_endpoint(error);
  const std::string remote_address = error ? std::string() : peer.address().to_string();
  try {
    co_await Converse(stream, remote_address);
  } catch (const std::exception& exception) {
    // A bug or exhausted memory while reading or writing: this connection ends, no other.
    LogLine(stderr, std::string("lumeric-server: connection failed: ") + exception.what());
  }
  boost::system::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

// The requests of one connection, answered in turn until it closes or a request cannot be read.
asio::awaitable<void> HttpServer::Impl::Converse(beast::tcp_stream& stream,
                                                 const std::string& remote_address) {
  beast::flat_buffer buffer;
  boost::system::error_code error;
  while (!error) {
    RequestParser parser(limits);
    stream.expires_after(kIdleTimeout);
    co_await Read(stream, buffer, parser, ReadStage::kHead, error);
    if (!error && !parser.is_done() &&
        beast::iequals(parser.request().Header("expect"), "100-continue")) {
      // Clients such as curl wait for this before sending a large body.
      wire::response<wire::empty_body> go_on(wire::status::continue_, parser.version());
      std::tie(error, std::ignore) = co_await wire::async_write(stream, go_on, kAwait);
    }
    if (!error) {
      stream.expires_after(kTransferTimeout);
      co_await Read(stream, buffer, parser, ReadStage::kMessage, error);
    }
    if (error) {
      std::optional<ApiError> failure = ReadFailure(error);
      if (!failure) co_return;
      HttpRequest request = parser.TakeRequest();  // what was read, for the CORS answer
      request.remote_address = remote_address;
      co_await Answer(stream, router->Refuse(request, *failure), request, parser.version(), false,
                      error);
      if (!error) {
        stream.socket().shutdown(tcp::socket::shutdown_send, error);
        co_await Drain(stream, buffer);
      }
      co_return;
    }

    const bool keep_alive = parser.keep_alive();
    const unsigned version = parser.version();
    HttpRequest request = parser.TakeRequest();
    request.remote_address =
        ClientAddress(remote_address, request.Header("x-forwarded-for"), trusted_proxies);
    HttpResponse response = co_await OnWorkers(request);
    co_await Answer(stream, std::move(response), request, version, keep_alive, error);
    if (!keep_alive) co_return;
  }
}

// The router blocks on database work, so it runs on the pool; the session resumes on the I/O
// thread when it is done.
asio::awaitable<HttpResponse> HttpServer::Impl::OnWorkers(const HttpRequest& request) {
  co_return co_await asio::co_spawn(
      workers, [this, &request]() -> asio::awaitable<HttpResponse> { co_return Handle(request); },
      asio::use_awaitable);
}

HttpResponse HttpServer::Impl::Handle(const HttpRequest& request) const {
  const std::string event = "lumeric-server: " + request.method + " " + request.path;
  try {
    HttpResponse response = router->Handle(request);
    if (response.status >= 500)
      LogLine(stderr, event + " answered " + std::to_string(response.status));
    return response;
  } catch (const std::exception& exception) {
    // A bug or exhausted memory below: the client gets a 500 and the connection survives.
    LogLine(stderr, event + " failed: " + exception.what());
    ApiError failure;
    failure.code = "XX000";
    failure.message = "Internal server error";
    return router->Refuse(request, failure);
  }
}

asio::awaitable<void> HttpServer::Impl::Answer(beast::tcp_stream& stream, HttpResponse response,
                                               const HttpRequest& request, unsigned version,
                                               bool keep_alive, boost::system::error_code& error) {
  WireResponse message = ToWire(std::move(response), request, version, keep_alive);
  stream.expires_after(kTransferTimeout);
  std::tie(error, std::ignore) = co_await wire::async_write(stream, message, kAwait);
}

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : port_(impl->port), impl_(std::move(impl)) {}

HttpServer::~HttpServer() { Stop(); }

Result<std::unique_ptr<HttpServer>> HttpServer::Listen(const HttpServerOptions& options) {
  auto impl = std::make_unique<Impl>(options);
  const std::string address = options.host + ":" + std::to_string(options.port);
  boost::system::error_code error;
  tcp::resolver resolver(impl->io);
  auto endpoints = resolver.resolve(options.host, std::to_string(options.port),
                                    tcp::resolver::passive | tcp::resolver::numeric_service, error);
  if (error || endpoints.empty()) {
    return Status(StatusCode::kUnavailable, "cannot resolve " + address + ": " + error.message());
  }
  const tcp::endpoint endpoint = *endpoints.begin();
  tcp::acceptor& acceptor = impl->acceptor;
  // reuse_address only skips the wait after a previous server's connections; a port that is
  // still listened on stays taken.
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (!error) impl->port = acceptor.local_endpoint(error).port();
  if (error) {
    return Status(StatusCode::kUnavailable, "cannot listen on " + address + ": " + error.message());
  }
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl)));
}

uint16_t HttpServer::port() const { return port_; }

void HttpServer::Serve(const Router& router) {
  impl_->router = &router;
  asio::co_spawn(impl_->io, impl_->Accept(), asio::detached);
  impl_->io_thread = std::thread([this] { impl_->io.run(); });
}

void HttpServer::Stop() {
  if (!impl_) return;
  impl_->io.stop();
  if (impl_->io_thread.joinable()) impl_->io_thread.join();
  impl_->workers.stop();
  impl_->workers.join();
  // Destroying the io_context destroys the suspended sessions, which closes their sockets.
  impl_.reset();
}

}  // namespace lumeric::http
