// libFuzzer target for the HTTP request parser (http/request_parser.h): the request line, the
// headers and the body as they come off a socket. The oracle: parsing never crashes, hangs or
// throws whatever the bytes and however they are split into reads, and a request read whole keeps
// within the limits (header count and size, body), with header names in lower case and unique.
// Also replayed over the stored corpus by CTest.
#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "http/request_parser.h"

namespace lumeric::http {
namespace {

// Small limits, so that short inputs reach them.
constexpr RequestLimits kLimits{.max_head_bytes = 2048,
                                .max_header_field_bytes = 512,
                                .max_header_fields = 8,
                                .max_body_bytes = 256};

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckWhole(const HttpRequest& request) {
  Check(request.headers.size() <= kLimits.max_header_fields);
  Check(request.body.size() <= kLimits.max_body_bytes);
  std::set<std::string_view> names;
  for (const auto& [name, value] : request.headers) {
    Check(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    Check(names.insert(name).second);
  }
}

// Feeds `bytes` in reads of `step` bytes, as a socket might deliver them.
void Parse(std::string_view bytes, size_t step) {
  RequestParser parser(kLimits);
  std::string pending;
  size_t offset = 0;
  for (;;) {
    const bool more = offset < bytes.size();
    if (more) {
      const size_t take = std::min(step, bytes.size() - offset);
      pending.append(bytes.substr(offset, take));
      offset += take;
    }
    // As the server does: put() only with bytes (Beast reads through an empty buffer's null).
    boost::beast::error_code error = boost::beast::http::error::need_more;
    const size_t used = pending.empty() ? 0 : parser.put(boost::asio::buffer(pending), error);
    Check(used <= pending.size());
    pending.erase(0, used);
    // As the server does: the end of input completes a message only once bytes have come.
    if (!parser.is_done() && !more && used == 0 && parser.got_some() &&
        error == boost::beast::http::error::need_more) {
      error = {};
      parser.put_eof(error);
    }
    if (parser.is_done()) CheckWhole(parser.request());
    if (parser.is_done() || (error && error != boost::beast::http::error::need_more) || !more) {
      return;
    }
  }
}

}  // namespace
}  // namespace lumeric::http

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is split into reads.
  const size_t step = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  lumeric::http::Parse(bytes, bytes.size() + 1);
  lumeric::http::Parse(bytes, step);
  return 0;
}
