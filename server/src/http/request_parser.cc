/*
 * Builds a request record from one HTTP/1.1 request as Boost.Beast's parser calls these hooks: the
 * request line first, then each field, then body pieces, plain or chunked. Limits act in two
 * places: the head and body byte limits go to Beast in the constructor, while field count and
 * field bytes are checked per field here. Field names are lowercased, and repeats are joined into
 * their first entry, keeping first-arrival order. An error set in any hook stops the parse.
 */
#include "http/request_parser.h"

#include <boost/beast/http/error.hpp>
#include <boost/url/parse.hpp>
#include <utility>

namespace lumeric::http {

namespace wire = boost::beast::http;

// limits_ is kept for the per-field checks in on_field_impl.
RequestParser::RequestParser(const RequestLimits& limits) : limits_(limits) {
  header_limit(static_cast<std::uint32_t>(limits.max_head_bytes));
  body_limit(limits.max_body_bytes);
  // The body is parsed in the same put() as the head when it came with it.
  eager(true);
}

// Beast passes the version as major * 10 + minor, for example 11 for HTTP/1.1. The method is kept
// as text, so unknown verbs survive.
void RequestParser::on_request_impl(verb /*method*/, string_view method_text, string_view target,
                                    int version, error_code& error) {
  request_.method = std::string(method_text);
  version_ = static_cast<unsigned>(version);
  // The asterisk target is not origin-form, so it bypasses URL parsing. encoded_path and query
  // stay empty.
  if (target == "*") {
    request_.path = "*";
    return;
  }
  // A target that does not parse as origin-form fails with bad_target.
  auto url = boost::urls::parse_origin_form(target);
  if (!url) {
    error = wire::error::bad_target;
    return;
  }
  // path() is percent-decoded. encoded_path and query keep the bytes as sent.
  request_.path = url->path();
  request_.encoded_path = std::string(url->encoded_path());
  request_.query = std::string(url->encoded_query());
}

void RequestParser::on_response_impl(int /*status*/, string_view /*reason*/, int /*version*/,
                                     error_code& error) {
  error = wire::error::bad_method;  // a request parser never sees a status line
}

void RequestParser::on_field_impl(field /*known_name*/, string_view name, string_view value,
                                  error_code& error) {
  // Bytes are added before the check and count name plus value only: "Prefer: count=exact" adds 6
  // + 11 = 17.
  header_field_bytes_ += name.size() + value.size();
  if (++header_fields_ > limits_.max_header_fields ||
      header_field_bytes_ > limits_.max_header_field_bytes) {
    error = wire::error::header_limit;
    return;
  }
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // A new name records the index its entry will take. A repeat finds the earlier index and appends
  // ", value" to that entry.
  auto [position, added] = header_positions_.try_emplace(lower, request_.headers.size());
  if (added) {
    request_.headers.emplace_back(std::move(lower), std::string(value));
  } else {
    std::string& joined = request_.headers[position->second].second;
    joined.append(", ").append(value);
  }
}

void RequestParser::on_header_impl(error_code& /*error*/) {}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& content_length,
                                      error_code& /*error*/) {
  // The parser has checked the length against the body limit already.
  if (content_length) request_.body.reserve(static_cast<size_t>(*content_length));
}

// Returning the full size tells Beast every byte was consumed.
size_t RequestParser::on_body_impl(string_view body, error_code& /*error*/) {
  request_.body.append(body);
  return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t /*size*/, string_view /*extensions*/,
                                         error_code& /*error*/) {}

size_t RequestParser::on_chunk_body_impl(std::uint64_t /*remain*/, string_view body,
                                         error_code& /*error*/) {
  request_.body.append(body);
  return body.size();
}

void RequestParser::on_finish_impl(error_code& /*error*/) {}

}  // namespace lumeric::http
