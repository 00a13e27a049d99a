/*
 * Sends an HTTP POST through libcurl, with one easy handle per call, and returns the status and
 * body, or a kUnavailable status when no usable answer came. The answer is either collected up to
 * 1 MiB or handed chunk by chunk to the request's receive callback, which may end the transfer
 * early. CollectAnswer records in Answer why a transfer was aborted, so Post can tell a deliberate
 * stop from a failure. HTTP error statuses come back as responses, not failures.
 */
#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "functions/outbound_http.h"

namespace lumeric::functions {

namespace {

constexpr size_t kMaxAnswerBytes = size_t{1024} * 1024;

struct Answer {
  // This points at the request's callback; when that callback is empty the body is collected
  // instead, so in streaming mode body stays empty.
  const std::function<bool(std::string_view)>* receive = nullptr;
  std::string body{};
  bool too_large = false;
  bool ended_by_receiver = false;
};

size_t CollectAnswer(char* data, size_t size, size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  const size_t bytes = size * count;
  if (*answer->receive) {
    if ((*answer->receive)(std::string_view(data, bytes))) return bytes;
    answer->ended_by_receiver = true;
    return 0;  // aborts the transfer
  }
  // Returning fewer bytes than given makes libcurl abort with a write error, and the flag lets
  // Post report the size limit instead.
  if (answer->body.size() + bytes > kMaxAnswerBytes) {
    answer->too_large = true;
    return 0;
  }
  answer->body.append(data, bytes);
  return bytes;
}

Status Unavailable(std::string why) { return {StatusCode::kUnavailable, std::move(why)}; }

}  // namespace

CurlOutboundHttp::CurlOutboundHttp() {
  // Reference-counted and, in the libcurl this project builds with, thread-safe.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

Result<OutboundResponse> CurlOutboundHttp::Post(const OutboundRequest& request) const {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Unavailable("cannot start an outbound request");
  const std::string content_type = "Content-Type: " + request.content_type;
  // Content-Type heads the list, and the other headers are appended after it. The whole list is
  // freed on every return.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
      curl_slist_append(nullptr, content_type.c_str()), curl_slist_free_all);
  for (const auto& [name, value] : request.headers) {
    const std::string field = name + ": " + value;
    // The list already has its head, which appending keeps.
    if (curl_slist_append(headers.get(), field.c_str()) == nullptr) {
      return Unavailable("cannot start an outbound request");
    }
  }
  Answer answer{.receive = &request.receive};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  // Only http and https URLs are accepted.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // The explicit size lets the body hold zero bytes.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(request.body.size()));
  // 0 would mean no limit at all.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, std::max<long>(1, request.timeout.count()));
  // Signals cannot interrupt one thread among many; timeouts work without them.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Redirects are not followed: a 3xx comes back as the response.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectAnswer);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
  const CURLcode code = curl_easy_perform(handle);
  // This is checked first, since hitting the size limit also makes curl_easy_perform fail with a
  // write error.
  if (answer.too_large) return Unavailable("the answer is larger than 1 MiB");
  // A transfer stopped by the receiver counts as success, answered with the status received so
  // far.
  if (code != CURLE_OK && !answer.ended_by_receiver) return Unavailable(curl_easy_strerror(code));
  long status = 0;
  // The status stays 0 if no response line arrived.
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return OutboundResponse{.status = static_cast<int>(status), .body = std::move(answer.body)};
}

}  // namespace lumeric::functions
