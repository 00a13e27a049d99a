/*
 * Implements HttpsClient with libcurl's easy interface. Each Get builds one handle, restricts it
 * and its redirects to HTTPS, runs the transfer synchronously and frees the handle before
 * reporting. A Transfer on Get's stack is the state shared with the callbacks. OnBody appends each
 * piece and reports its size, OnProgress aborts when the cancel flag is set, and Start makes
 * on_start fire once, either before the first chunk or after a successful empty transfer.
 */
#include <curl/curl.h>

#include <utility>

#include "updater/https_client.h"

namespace lumeric::host::updater {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A stalled transfer (under 1 byte/s for a minute) fails instead of hanging the update.
constexpr long kLowSpeedBytes = 1;
constexpr long kLowSpeedSeconds = 60;

// Valid only during curl_easy_perform; its pointers refer to Get's observer and the client's
// cancel flag, neither owned.
struct Transfer {
  CURL* curl = nullptr;
  const DownloadObserver* observer = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::string body{};
  bool started = false;
};

void Start(Transfer& transfer) {
  if (transfer.started) return;
  transfer.started = true;
  // libcurl reports -1 when the length is unknown, which reaches the observer as nullopt.
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  if (transfer.observer->on_start) {
    transfer.observer->on_start(
        length < 0 ? std::nullopt : std::optional<uint64_t>(static_cast<uint64_t>(length)));
  }
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  Start(transfer);
  transfer.body.append(data, size * count);
  if (transfer.observer->on_chunk) transfer.observer->on_chunk(size * count);
  // Returning the full size tells libcurl every byte was taken; any other count would abort the
  // transfer.
  return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes libcurl abort with an error, so a cancelled download ends as
  // kUnavailable.
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

class CurlHttpsClient final : public HttpsClient {
 public:
  CurlHttpsClient(std::string user_agent, std::string ca_file, const std::atomic<bool>& cancel)
      : user_agent_(std::move(user_agent)), ca_file_(std::move(ca_file)), cancel_(cancel) {}

  Result<std::string> Get(const std::string& url, const DownloadObserver& observer) override {
    // Rejects other schemes before a handle exists; the protocol options below also hold redirects
    // to HTTPS.
    if (!url.starts_with("https://")) {
      return Status(StatusCode::kInvalidArgument, "refusing a download that is not HTTPS: " + url);
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return Status(StatusCode::kUnavailable, "libcurl did not start");
    Transfer transfer{.curl = curl, .observer = &observer, .cancel = &cancel_};
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent_.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // Keeps libcurl's timeouts from relying on signals, as libcurl requires when it is used from
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!ca_file_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file_.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress callbacks are off by default; turning them on is what lets OnProgress see the
    // cancel flag.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read before curl_easy_cleanup, which frees the handle the status lives in.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Only a successful transfer with no body bytes reaches this still unstarted; a failure never
    // forces on_start.
    if (code == CURLE_OK) Start(transfer);  // an empty body still starts
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
      return Status(
          StatusCode::kUnavailable,
          "GET " + url + " failed: " + (error[0] != '\0' ? error : curl_easy_strerror(code)));
    }
    // Redirects were followed, so this is the final response's status; a non-2xx body such as an
    // error page is discarded.
    if (status < 200 || status > 299) {
      return Status(StatusCode::kUnavailable,
                    "GET " + url + " answered with status " + std::to_string(status));
    }
    return std::move(transfer.body);
  }

 private:
  std::string user_agent_;
  std::string ca_file_;
  const std::atomic<bool>& cancel_;
};

}  // namespace

std::unique_ptr<HttpsClient> MakeCurlHttpsClient(std::string user_agent, std::string ca_file,
                                                 const std::atomic<bool>& cancel) {
  return std::make_unique<CurlHttpsClient>(std::move(user_agent), std::move(ca_file), cancel);
}

}  // namespace lumeric::host::updater
