/*
 * Keeps each object as one file named by FileFor, holding a JSON header line from HeaderLine
 * followed by the raw bytes. Put writes the whole file to a temporary in the target's folder with
 * WriteTemporaryFile. It then renames the temporary over the target (replace) or hard-links it to
 * a new name (create), so a reader sees either the old file or a complete new one. Get and Remove
 * read the header back with ParseHeader, which must name the same path, and measure the size from
 * what follows the header. Failed system calls become kInternal with the errno text.
 */
#include "storage/file_object_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <stdlib.h>
#include <unistd.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/sha256.h"

namespace lumeric::storage {

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

Status Failed(std::string_view what, int error_number) {
  return {StatusCode::kInternal,
          "object store: " + std::string(what) + ": " + std::strerror(error_number)};
}

// The header carries the path so ParseHeader can reject a file that belongs to another path. Size
// is left out because readers measure it. JSON escapes any newline inside a string, so the header
// stays on one line.
std::string HeaderLine(std::string_view path, const ObjectInfo& info) {
  return json::serialize(json::object{
             {"path", path},
             {"id", info.id},
             {"owner_id", info.owner_id},
             {"content_type", info.content_type},
             {"cache_max_age_seconds", info.cache_max_age_seconds},
             {"created_at_millis", info.created_at_millis},
         }) +
         "\n";
}

// The facts in a header line, if it is one and belongs to `path` (anything else, such as the
// astronomically unlikely file of another path with the same hash, counts as absent).
std::optional<ObjectInfo> ParseHeader(std::string_view line, std::string_view path) {
  boost::system::error_code error;
  const json::value header = json::parse(line, error);
  if (error || !header.is_object()) return std::nullopt;
  const json::object& fields = header.get_object();
  // A missing or wrongly typed field reads as nullopt, and then the whole header counts as absent.
  const auto text = [&](std::string_view key) -> std::optional<std::string> {
    const json::value* value = fields.if_contains(key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return std::string(value->get_string());
  };
  const auto number = [&](std::string_view key) -> std::optional<int64_t> {
    const json::value* value = fields.if_contains(key);
    // A number that Boost.JSON stored as uint64 or double fails is_int64 and is rejected as well.
    if (value == nullptr || !value->is_int64()) return std::nullopt;
    return value->get_int64();
  };
  auto stored_path = text("path");
  auto id = text("id");
  auto owner_id = text("owner_id");
  auto content_type = text("content_type");
  auto max_age = number("cache_max_age_seconds");
  auto created_at = number("created_at_millis");
  if (!stored_path || *stored_path != path || !id || !owner_id || !content_type || !max_age ||
      !created_at) {
    return std::nullopt;
  }
  return ObjectInfo{.id = std::move(*id),
                    .owner_id = std::move(*owner_id),
                    .content_type = std::move(*content_type),
                    .cache_max_age_seconds = *max_age,
                    .created_at_millis = *created_at};
}

// Writes `parts` into a new temporary file in `directory` and flushes it to disk; returns its
// path.
Result<fs::path> WriteTemporaryFile(const fs::path& directory,
                                    std::initializer_list<std::string_view> parts) {
  // The temporary sits in the target's own folder so the later rename or link stays on one file
  // system. mkstemp replaces the six X's and creates the file owner-only.
  std::string name = (directory / ".upload-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return Failed("create a temporary file", errno);
  for (std::string_view part : parts) {
    while (!part.empty()) {
      // write may take only part of the buffer or be interrupted, so the loop retries on EINTR and
      // advances past whatever was written.
      const ssize_t written = ::write(fd, part.data(), part.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        // errno is saved first because close and unlink may overwrite it.
        const int error_number = errno;
        ::close(fd);
        ::unlink(name.c_str());
        return Failed("write", error_number);
      }
      part.remove_prefix(static_cast<size_t>(written));
    }
  }
  // Flushed before it gets its name: after a crash a path holds the old object or the whole new
  // one, never a truncated file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int error_number = errno;
    ::unlink(name.c_str());
    return Failed("flush", error_number);
  }
  return fs::path(name);
}

}  // namespace

FileObjectStore::FileObjectStore(std::filesystem::path root) : root_(std::move(root)) {
  // Idempotent and thread-safe; libsodium asks for it before any other call.
  [[maybe_unused]] static const bool initialised = sodium_init() >= 0;
}

fs::path FileObjectStore::FileFor(std::string_view bucket, std::string_view path) const {
  const std::string hash = Sha256Hex(path);
  // A hash beginning 3f, for example, puts the file at root/bucket/3f/ followed by all 64 hex
  // characters. The two-character level spreads files over at most 256 folders per bucket. The
  // bucket text is used as a folder name unchanged.
  return root_ / std::string(bucket) / hash.substr(0, 2) / hash;
}

Status FileObjectStore::Put(std::string_view bucket, std::string_view path,
                            const StoredObject& object, WriteMode mode) {
  const fs::path target = FileFor(bucket, path);
  std::error_code error;
  // Creates the root, bucket and hash folders as needed; a folder that already exists is not an
  // error.
  fs::create_directories(target.parent_path(), error);
  if (error) return {StatusCode::kInternal, "object store: " + error.message()};

  Result<fs::path> temporary =
      WriteTemporaryFile(target.parent_path(), {HeaderLine(path, object.info), object.bytes});
  if (!temporary.ok()) return temporary.error();
  if (mode == WriteMode::kReplace) {
    // rename replaces an existing target in one step. On failure the temporary is unlinked so no
    // upload file is left behind.
    if (::rename(temporary->c_str(), target.c_str()) != 0) {
      const int error_number = errno;
      ::unlink(temporary->c_str());
      return Failed("rename", error_number);
    }
    return Status::Ok();
  }
  // link() refuses an existing name atomically: of two uploads to one path exactly one wins.
  const int linked = ::link(temporary->c_str(), target.c_str());
  // errno is read straight after link, before unlink can change it. The temporary name is removed
  // either way, because on success the target is a second link to the same data.
  const int error_number = errno;
  ::unlink(temporary->c_str());
  if (linked != 0 && error_number == EEXIST) {
    return {StatusCode::kAlreadyExists, "the path holds an object"};
  }
  if (linked != 0) return Failed("link", error_number);
  return Status::Ok();
}

Result<StoredObject> FileObjectStore::Get(std::string_view bucket, std::string_view path) {
  std::ifstream file(FileFor(bucket, path), std::ios::binary);
  // Any failure to open, not only a missing file, reads as kNotFound.
  if (!file.is_open()) return Status(StatusCode::kNotFound, "no such object");
  std::string header;
  // getline consumes the header and its newline, leaving the stream on the first content byte.
  std::getline(file, header);
  std::optional<ObjectInfo> info = ParseHeader(header, path);
  if (!info) return Status(StatusCode::kNotFound, "no such object");
  StoredObject object{
      .info = std::move(*info),
      .bytes = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())};
  // Only bad() is checked, because reaching the end of the file is expected here.
  if (file.bad()) return Status(StatusCode::kInternal, "object store: read failed");
  object.info.size = static_cast<int64_t>(object.bytes.size());
  return object;
}

Result<std::optional<ObjectInfo>> FileObjectStore::Remove(std::string_view bucket,
                                                          std::string_view path) {
  const fs::path file_path = FileFor(bucket, path);
  // The file is read before it is deleted so the facts of the removed object can be returned.
  std::ifstream file(file_path, std::ios::binary);
  if (!file.is_open()) return std::optional<ObjectInfo>();
  std::string header;
  std::getline(file, header);
  std::optional<ObjectInfo> info = ParseHeader(header, path);
  if (!info) return std::optional<ObjectInfo>();
  const auto data_start = file.tellg();
  file.seekg(0, std::ios::end);
  // A header of 120 bytes, newline included, in a 1120-byte file gives a size of 1000.
  info->size = static_cast<int64_t>(file.tellg() - data_start);
  file.close();
  if (::unlink(file_path.c_str()) != 0) {
    // Removed by a concurrent call in between: it is that call's object to report.
    if (errno == ENOENT) return std::optional<ObjectInfo>();
    // errno still holds unlink's value here, since nothing runs between the call and this read.
    return Failed("unlink", errno);
  }
  return info;
}

}  // namespace lumeric::storage
