/*
 * Serves the built web client from one folder. Serve checks the path, and FileInside maps it
 * segment by segment to a regular file under the root. Non-asset paths that match no file fall
 * back to index.html. The file is read whole, Content-Type comes from the extension table, and
 * Cache-Control depends on whether the path is under /assets/. Any failure along the way ends in
 * the same plain-text 404.
 */
#include "http/client_files.h"

#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace lumeric::http {

namespace {

// Paths under this prefix never fall back to index.html, and a file found there gets the year-long
// immutable cache.
constexpr std::string_view kAssetPrefix = "/assets/";

struct ContentType {
  std::string_view extension;
  std::string_view type;
};

// Matched by exact, case-sensitive extension including the dot, so "logo.PNG" has ".PNG" and gets
// application/octet-stream.
constexpr std::array kContentTypes{
    ContentType{".html", "text/html; charset=utf-8"},
    ContentType{".js", "text/javascript; charset=utf-8"},
    ContentType{".mjs", "text/javascript; charset=utf-8"},
    ContentType{".css", "text/css; charset=utf-8"},
    ContentType{".json", "application/json; charset=utf-8"},
    ContentType{".webmanifest", "application/manifest+json"},
    ContentType{".map", "application/json; charset=utf-8"},
    ContentType{".txt", "text/plain; charset=utf-8"},
    ContentType{".svg", "image/svg+xml"},
    ContentType{".png", "image/png"},
    ContentType{".jpg", "image/jpeg"},
    ContentType{".jpeg", "image/jpeg"},
    ContentType{".webp", "image/webp"},
    ContentType{".gif", "image/gif"},
    ContentType{".ico", "image/x-icon"},
    ContentType{".woff", "font/woff"},
    ContentType{".woff2", "font/woff2"},
    ContentType{".ttf", "font/ttf"},
    ContentType{".wasm", "application/wasm"},
};

// extension() is the last dot suffix, so "a.tar.gz" gives ".gz", and a name without a dot gives
// "", which matches no entry.
std::string_view ContentTypeOf(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  for (const ContentType& entry : kContentTypes) {
    if (entry.extension == extension) return entry.type;
  }
  return "application/octet-stream";
}

// The file `path` names inside `root`, when it is a plain relative path to a regular file.
// Segments such as `..`, `.`, empty ones or backslashes never reach the file system.
std::optional<std::filesystem::path> FileInside(const std::filesystem::path& root,
                                                std::string_view path) {
  std::filesystem::path file = root;
  // Drops the leading slash that Serve checked. "/" leaves an empty rest, so the candidate is the
  // root folder itself, which is not a regular file.
  std::string_view rest = path.substr(1);
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    // Empty segments reject doubled or trailing slashes such as "/.//index.html". The
    // two-character view is needed so the NUL is searched for, since building a view from "\\\0"
    // without a length would stop at it.
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
      return std::nullopt;
    }
    // Each segment is appended only after it passed the check, so no rejected text ever reaches
    // the path.
    file /= segment;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  std::error_code error;
  // The error_code overload reports failure as false instead of throwing.
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads the whole file, in binary mode, into one string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HttpResponse NotFound() {
  return {.status = 404,
          .headers = {{"Content-Type", "text/plain; charset=utf-8"}},
          .body = "Not found"};
}

}  // namespace

ClientFiles::ClientFiles(std::filesystem::path root) : root_(std::move(root)) {}

HttpResponse ClientFiles::Serve(std::string_view path) const {
  // An empty root means no build is served, so every path is 404, as is any path not starting with
  // '/'.
  if (root_.empty() || !path.starts_with('/')) return NotFound();
  std::optional<std::filesystem::path> file = FileInside(root_, path);
  const bool is_asset = path.starts_with(kAssetPrefix);
  // A missing asset stays 404 instead of getting index.html, which would otherwise be run as
  // script.
  if (!file && is_asset) return NotFound();
  // Any other path that names no file gets the page, including "/" and deep links such as
  // "/app/books".
  if (!file) file = root_ / "index.html";
  std::optional<std::string> body = ReadFile(*file);
  // If index.html itself is missing or unreadable, the fallback also ends here as 404.
  if (!body) return NotFound();
  // Build assets carry a content hash in their names; the page itself must be fetched afresh
  // so a new build is picked up.
  return {
      .status = 200,
      .headers = {{"Content-Type", std::string(ContentTypeOf(*file))},
                  {"Cache-Control", is_asset ? "public, max-age=31536000, immutable" : "no-cache"},
                  {"X-Content-Type-Options", "nosniff"}},
      .body = std::move(*body)};
}

}  // namespace lumeric::http
