/*
 * Turns a StorageCall into a StorageReply. Handle checks the still-encoded path, strips `object/`
 * (and `public/` for reads), splits the bucket from the object path at the first slash, and routes
 * by method to Upload, Read or Remove. Each of these builds a request for the shared
 * StorageService and sends any error it returns through ErrorReply, which takes the status and
 * JSON body from storage_error. The anonymous helpers read what the client sends (cache lifetimes,
 * the `download` parameter, the multipart file) and shape the JSON answers.
 */
#include "storage/storage_endpoint.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/url/parse_query.hpp>
#include <cctype>
#include <charconv>

#include "storage/multipart.h"
#include "storage/object_path.h"
#include "store/timestamps.h"

namespace lumeric::storage {

namespace {

namespace json = boost::json;

constexpr std::string_view kJsonType = "application/json";
constexpr std::string_view kObjectPrefix = "object/";
constexpr std::string_view kPublicPrefix = "public/";
constexpr int64_t kDefaultMaxAgeSeconds = 3600;
// One year in seconds; any longer lifetime the client asks for is cut down to this.
constexpr int64_t kLongestMaxAgeSeconds = int64_t{365} * 24 * 3600;

// Every success answer built here is a 200 with a JSON body; failures go through ErrorReply
// instead.
StorageReply JsonReply(const json::value& body) {
  return {.status = 200,
          .headers = {{"Content-Type", std::string(kJsonType)}},
          .body = json::serialize(body)};
}

StorageReply Failure(StorageErrorCode code, std::string detail = {}) {
  return StorageEndpoint::ErrorReply({code, std::move(detail)});
}

// The four-iterator std::equal also compares lengths, so "TRUE" matches "true" but "true " does
// not.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The lifetime in a `cacheControl` form field (`3600`) or a Cache-Control header
// (`max-age=3600`); the client's default when there is none it can read.
int64_t MaxAgeSeconds(std::string_view text) {
  // With `max-age=120` the prefix is dropped and "120" is parsed. With "600" nothing is removed.
  // With "max-age=120, public" parsing stops at the comma and gives 120.
  if (const size_t at = text.find("max-age="); at != std::string_view::npos) {
    text.remove_prefix(at + std::string_view("max-age=").size());
  }
  int64_t seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // Empty or non-numeric text leaves `end` at the start, and "-5" parses but is negative; both
  // give the 3600-second default.
  if (error != std::errc() || end == text.data() || seconds < 0) return kDefaultMaxAgeSeconds;
  // For example, "99999999999" is capped to 31536000.
  return std::min(seconds, kLongestMaxAgeSeconds);
}

// `attachment` naming `name`: RFC 6266's UTF-8 form, plus an ASCII fallback for old agents.
std::string AttachmentDisposition(std::string_view name) {
  std::string ascii;
  std::string encoded;
  // Each byte is handled on its own, so a multi-byte UTF-8 character becomes several underscores
  // in `ascii` and several %XX escapes in `encoded`.
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = std::isalnum(byte) || c == '.' || c == '-' || c == '_';
    ascii += plain ? c : '_';
    if (plain) {
      encoded += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      // Upper and lower nibble, e.g. a space (0x20) becomes "%20" and a double quote becomes
      // "%22".
      encoded += {'%', kHex[byte >> 4], kHex[byte & 0xf]};
    }
  }
  // "my pic\".png" gives `filename="my_pic_.png"; filename*=UTF-8''my%20pic%22.png`. The ascii
  // form holds no quote, so it cannot end the quoted string early.
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + encoded;
}

// The `download` parameter of a read: nullopt when absent, else the file name to offer (empty
// when the object's own name is wanted).
std::optional<std::string> DownloadName(std::string_view query) {
  auto params = boost::urls::parse_query(query);
  // A query that does not parse counts as having no `download` parameter, so the object is served
  // inline.
  if (!params) return std::nullopt;
  for (const auto& param : *params) {
    if (param.key == "download") {
      // Only the first `download` wins. `download=my%20pic%22.png` decodes to `my pic".png`, `+`
      // also decodes to a space, and a bare `download` gives the empty name.
      return param.value.decode(boost::urls::encoding_opts(/*space_as_plus=*/true));
    }
  }
  return std::nullopt;
}

json::object ObjectJson(std::string_view bucket, const RemovedObject& object) {
  // Only a creation time is known here, so `updated_at` repeats it.
  const std::string created = store::FormatTimestampMillis(object.info.created_at_millis);
  return {
      {"name", object.path},
      {"bucket_id", bucket},
      {"id", object.info.id},
      {"owner", object.info.owner_id},
      {"created_at", created},
      {"updated_at", created},
      {"metadata",
       {{"size", object.info.size},
        {"mimetype", object.info.content_type},
        {"cacheControl", "max-age=" + std::to_string(object.info.cache_max_age_seconds)}}},
  };
}

}  // namespace

StorageEndpoint::StorageEndpoint(StorageService& service) : service_(service) {}

StorageReply StorageEndpoint::ErrorReply(const StorageError& error) {
  // log_note carries the detail only for 5xx statuses; for client errors the detail, if used at
  // all, is already in the body.
  const int status = HttpStatusForStorageError(error);
  return {.status = status,
          .headers = {{"Content-Type", std::string(kJsonType)}},
          .body = StorageErrorBody(error),
          .log_note = status >= 500 ? error.detail : std::string()};
}

StorageReply StorageEndpoint::Handle(const StorageCall& call) const {
  // `path` is already decoded, so a `%2F` would turn into a real separator and change the segments
  // (e.g. `owner%2F..%2Fother`). The check must run on the encoded form, before any routing.
  if (HasEncodedSeparator(call.encoded_path)) {
    return Failure(StorageErrorCode::kInvalidPath, "the path holds an encoded separator");
  }
  if (!call.path.starts_with(kObjectPrefix)) return Failure(StorageErrorCode::kUnsupportedRoute);
  std::string_view rest = std::string_view(call.path).substr(kObjectPrefix.size());
  const bool reads = call.method == "GET" || call.method == "HEAD";
  // `public/` is stripped only for GET and HEAD. A POST to `object/public/...` therefore names a
  // bucket called "public".
  const bool public_read = reads && rest.starts_with(kPublicPrefix);
  if (public_read) rest.remove_prefix(kPublicPrefix.size());

  const size_t slash = rest.find('/');
  // For "avatars/u1/a.png" this gives the bucket "avatars" and the path "u1/a.png". For "avatars"
  // with no slash, the bucket is the whole rest and the path is empty.
  const std::string_view bucket = rest.substr(0, slash);
  const std::string_view path =
      slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  // Reads with and without `public/` reach the same Read.
  if (reads) return Read(call, bucket, path);
  if (call.method == "POST" || call.method == "PUT") {
    return Upload(call, std::string(bucket), std::string(path));
  }
  // DELETE is taken only on `object/<bucket>` with no further segment; the paths to remove come
  // from the body. `object/avatars/x` falls through to kUnsupportedRoute.
  if (call.method == "DELETE" && slash == std::string_view::npos) return Remove(call, bucket);
  return Failure(StorageErrorCode::kUnsupportedRoute);
}

StorageReply StorageEndpoint::Upload(const StorageCall& call, std::string bucket,
                                     std::string path) const {
  UploadRequest request{
      .caller = call.caller,
      .bucket = std::move(bucket),
      .path = std::move(path),
      // `update()` sends PUT without x-upsert and means to overwrite.
      .mode = call.method == "PUT" || EqualsIgnoringCase(call.upsert, "true") ? WriteMode::kReplace
                                                                              : WriteMode::kCreate,
      .bytes = call.body,
      .cache_max_age_seconds = MaxAgeSeconds(call.cache_control),
  };
  // Any other content type keeps the raw body as the object's bytes, together with the
  // Cache-Control header's lifetime set above.
  if (IsMultipartFormData(call.content_type)) {
    auto parts = ParseMultipartFormData(call.content_type, call.body);
    if (!parts.ok()) return Failure(StorageErrorCode::kInvalidRequest, parts.error().message());
    // The file is the part with a file name, whatever its field is called (the client's is "").
    auto file = std::find_if(parts->begin(), parts->end(),
                             [](const MultipartPart& part) { return part.filename.has_value(); });
    // A form with only plain fields is refused rather than storing an empty object.
    if (file == parts->end()) {
      return Failure(StorageErrorCode::kInvalidRequest, "the form holds no file");
    }
    request.bytes = file->body;
    auto cache = std::find_if(parts->begin(), parts->end(), [](const MultipartPart& part) {
      return part.name == "cacheControl" && !part.filename;
    });
    // In a form the header's lifetime is ignored: the `cacheControl` field wins, and without one
    // the default 3600 applies even if a header was sent.
    request.cache_max_age_seconds =
        cache == parts->end() ? kDefaultMaxAgeSeconds : MaxAgeSeconds(cache->body);
  }
  auto uploaded = service_.Upload(request);
  if (!uploaded.ok()) return ErrorReply(uploaded.error());
  // Id and Key come from the service's result; the client reads these two capitalised keys.
  return JsonReply(json::object{{"Id", uploaded->id}, {"Key", uploaded->key}});
}

StorageReply StorageEndpoint::Read(const StorageCall& call, std::string_view bucket,
                                   std::string_view path) const {
  // The call's caller is not passed; the service answers by bucket and path alone.
  auto object = service_.Read(bucket, path);
  if (!object.ok()) return ErrorReply(object.error());
  StorageReply reply{
      .status = 200,
      .headers = {{"Content-Type", object->info.content_type},
                  {"Cache-Control",
                   "max-age=" + std::to_string(object->info.cache_max_age_seconds)},
                  // Uploads are checked, but a browser must still never run one as a page.
                  {"X-Content-Type-Options", "nosniff"},
                  {"Content-Security-Policy", "default-src 'none'; sandbox"}},
      .body = std::move(object->bytes),
  };
  if (std::optional<std::string> name = DownloadName(call.query)) {
    const std::string_view file_name =
        !name->empty() ? std::string_view(*name) : path.substr(path.rfind('/') + 1);
    reply.headers.emplace_back("Content-Disposition", AttachmentDisposition(file_name));
  }
  return reply;
}

StorageReply StorageEndpoint::Remove(const StorageCall& call, std::string_view bucket) const {
  boost::system::error_code error;
  // The error_code overload reports bad JSON through `error` instead of throwing, so an empty or
  // broken body lands in `malformed`.
  const json::value body = json::parse(call.body, error);
  const json::value* prefixes =
      !error && body.is_object() ? body.get_object().if_contains("prefixes") : nullptr;
  const auto malformed = [] {
    return Failure(StorageErrorCode::kInvalidRequest, "the body must be {\"prefixes\": [paths]}");
  };
  if (prefixes == nullptr || !prefixes->is_array()) return malformed();
  std::vector<std::string> paths;
  for (const json::value& path : prefixes->get_array()) {
    // One non-string entry refuses the whole call, so nothing is removed.
    if (!path.is_string()) return malformed();
    paths.emplace_back(path.get_string());
  }
  // An empty `prefixes` list is still sent, so the service can answer for the bucket, e.g. 404 for
  // an unknown one.
  auto removed = service_.Remove(call.caller, bucket, paths);
  if (!removed.ok()) return ErrorReply(removed.error());
  json::array answer;
  // The answer lists only what the service reports as removed, each with the bucket it came from.
  for (const RemovedObject& object : *removed) answer.push_back(ObjectJson(bucket, object));
  return JsonReply(answer);
}

}  // namespace lumeric::storage
