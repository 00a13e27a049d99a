/*
 * Parses a multipart/form-data body held fully in memory into parts, each with a name, filename,
 * content type and body. ParseMultipartFormData takes the boundary from the Content-Type through
 * ParseHeaderValue, then walks the delimiter lines. It hands each part's header block to
 * ReadPartHeaders, which also uses ParseHeaderValue, for Content-Disposition. Limits on boundary
 * length, header block size and part count turn oversized input into kInvalidArgument.
 */
#include "storage/multipart.h"

#include <cctype>
#include <map>
#include <utility>

namespace lumeric::storage {

namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr size_t kMaxBoundaryBytes = 200;
// A part's header block longer than 16 KiB is treated as unterminated.
constexpr size_t kMaxPartHeaderBytes = size_t{16} * 1024;

Status Malformed(std::string why) {
  return {StatusCode::kInvalidArgument, "malformed multipart body: " + std::move(why)};
}

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A header value such as `form-data; name=""; filename="a.png"`: the value before the first
// `;` (lower-cased) and the parameters by lower-cased name, quoted strings unescaped.
struct HeaderValue {
  std::string value;
  std::map<std::string, std::string, std::less<>> parameters;
};

// For form-data; name="f"; filename="a\"b.png" this gives the value form-data, name f and filename
// a"b.png. A parameter without = ends parsing. A repeated name keeps its first value, since
// emplace does not overwrite.
HeaderValue ParseHeaderValue(std::string_view text) {
  HeaderValue parsed;
  const size_t semicolon = std::min(text.find(';'), text.size());
  parsed.value = Lowercase(TrimSpaces(text.substr(0, semicolon)));
  text.remove_prefix(semicolon);
  while (!text.empty()) {
    text.remove_prefix(1);  // the `;`
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) break;
    std::string name = Lowercase(TrimSpaces(text.substr(0, equals)));
    text = TrimSpaces(text.substr(equals + 1));
    std::string value;
    if (!text.empty() && text.front() == '"') {
      size_t i = 1;
      for (; i < text.size() && text[i] != '"'; ++i) {
        // A backslash takes the next character literally. An unclosed quote runs to the end of the
        // text, and anything between a closing quote and the next ; is dropped.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
      }
      text.remove_prefix(std::min(i + 1, text.size()));
      text.remove_prefix(std::min(text.find(';'), text.size()));
    } else {
      const size_t end = std::min(text.find(';'), text.size());
      value = std::string(TrimSpaces(text.substr(0, end)));
      text.remove_prefix(end);
    }
    parsed.parameters.emplace(std::move(name), std::move(value));
  }
  return parsed;
}

// Fills `part` from the header block of a part (lines without the blank line that ends it).
Status ReadPartHeaders(std::string_view block, MultipartPart& part) {
  bool form_data = false;
  while (!block.empty()) {
    // The last line may lack its CRLF; min clamps the failed find to the end of the block.
    const size_t end = std::min(block.find(kCrlf), block.size());
    const std::string_view line = block.substr(0, end);
    block.remove_prefix(std::min(end + kCrlf.size(), block.size()));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Malformed("a part header without a colon");
    const std::string name = Lowercase(TrimSpaces(line.substr(0, colon)));
    const std::string_view value = TrimSpaces(line.substr(colon + 1));
    if (name == "content-disposition") {
      HeaderValue disposition = ParseHeaderValue(value);
      if (disposition.value != "form-data") return Malformed("a part that is not form-data");
      form_data = true;
      if (auto field = disposition.parameters.find("name"); field != disposition.parameters.end()) {
        part.name = field->second;
      }
      // filename wins over filename* when both are present. A filename* value is kept as written,
      // not decoded.
      for (const char* key : {"filename", "filename*"}) {
        if (auto file = disposition.parameters.find(key); file != disposition.parameters.end()) {
          part.filename = file->second;
          break;
        }
      }
    } else if (name == "content-type") {
      part.content_type = std::string(value);
    }
  }
  // Header names match case-insensitively and other headers are ignored. A part with no
  // Content-Disposition is refused.
  if (!form_data) return Malformed("a part without Content-Disposition");
  return Status::Ok();
}

}  // namespace

bool IsMultipartFormData(std::string_view content_type) {
  return ParseHeaderValue(content_type).value == "multipart/form-data";
}

Result<std::vector<MultipartPart>> ParseMultipartFormData(std::string_view content_type,
                                                          std::string_view body) {
  const HeaderValue type = ParseHeaderValue(content_type);
  const auto boundary = type.parameters.find("boundary");
  if (type.value != "multipart/form-data" || boundary == type.parameters.end() ||
      boundary->second.empty() || boundary->second.size() > kMaxBoundaryBytes) {
    return Malformed("no usable boundary");
  }
  const std::string delimiter = "--" + boundary->second;
  const std::string inner_delimiter = std::string(kCrlf) + delimiter;

  // Anything before the first delimiter is a preamble and ignored.
  size_t position = body.starts_with(delimiter) ? 0 : body.find(inner_delimiter);
  if (position == std::string_view::npos) return Malformed("no delimiter");
  // When the body does not open with the delimiter, the first delimiter must follow a CRLF. That
  // CRLF is skipped so position sits on the dashes.
  if (position != 0) position += kCrlf.size();

  std::vector<MultipartPart> parts;
  while (true) {
    // With boundary XyZ the delimiter is --XyZ. A following -- ends the body and any epilogue is
    // ignored; otherwise optional spaces or tabs and a CRLF must come before the part's headers.
    position += delimiter.size();
    if (body.substr(position, 2) == "--") return parts;  // the close delimiter
    while (position < body.size() && (body[position] == ' ' || body[position] == '\t')) {
      ++position;
    }
    if (body.substr(position, kCrlf.size()) != kCrlf) return Malformed("a delimiter line");
    position += kCrlf.size();
    // Checked before a part is read, so kMaxMultipartParts parts are accepted and one more is
    // refused.
    if (parts.size() == kMaxMultipartParts) return Malformed("too many parts");

    MultipartPart part;
    // An empty header block is the blank line alone.
    const size_t headers_end =
        body.substr(position, kCrlf.size()) == kCrlf ? position : body.find("\r\n\r\n", position);
    if (headers_end == std::string_view::npos || headers_end - position > kMaxPartHeaderBytes) {
      return Malformed("unterminated part headers");
    }
    if (Status read = ReadPartHeaders(body.substr(position, headers_end - position), part);
        !read.ok()) {
      return read;
    }
    const size_t content_start =
        headers_end + (headers_end == position ? kCrlf.size() : 2 * kCrlf.size());
    // The content ends at the CRLF before the next delimiter, so that CRLF belongs to the
    // delimiter, not to the part.
    const size_t content_end = body.find(inner_delimiter, content_start);
    if (content_end == std::string_view::npos) return Malformed("no closing delimiter");
    part.body = body.substr(content_start, content_end - content_start);
    parts.push_back(std::move(part));
    // Steps past that CRLF so position sits on the delimiter's dashes for the next round.
    position = content_end + kCrlf.size();
  }
}

}  // namespace lumeric::storage
