/*
 * Wraps libzip to build a zip package in memory and to read one back into a map from entry name to
 * content. ZipWriter collects entries with Add and writes them all in Finish, which consumes the
 * writer. ReadZip opens the caller's bytes with consistency checks and reads every entry in full.
 * Both rely on libzip sources being reference-counted: a kept reference lets a buffer outlive the
 * archive opened on it, and the unique_ptr deleters release whatever is still owned on an early
 * return.
 */
#include "documents/zip_archive.h"

#include <zip.h>

#include <memory>

namespace lumeric::documents {

namespace {

// Deleter that drops one reference to a source.
struct ZipSourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;

// zip_discard closes the archive without writing it, so an early return abandons a half-built
// package.
struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;

Status ZipFailure(std::string_view what) {
  return {StatusCode::kInternal, "the zip package could not be " + std::string(what)};
}

}  // namespace

// Entries are held until Finish, and Finish hands libzip pointers into these strings without
// copying them.
void ZipWriter::Add(std::string name, std::string bytes) {
  entries_.emplace_back(std::move(name), std::move(bytes));
}

Result<std::string> ZipWriter::Finish() && {
  zip_error_t error;
  zip_error_init(&error);
  // An empty, growable in-memory buffer that the archive is written into.
  ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_error_fini(&error);
  if (!buffer) return ZipFailure("created");
  // The archive frees the source it is opened on; we keep a reference to read the result.
  zip_source_keep(buffer.get());
  // ZIP_TRUNCATE starts the archive empty. The error details are not kept: every failure becomes
  // the same internal status.
  ZipArchive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr));
  if (!archive) {
    zip_source_free(buffer.get());  // the reference the archive would have taken
    return ZipFailure("created");
  }
  for (const auto& [name, bytes] : entries_) {
    // With freep 0, libzip reads the bytes in place at zip_close, so entries_ must stay unchanged
    // until then.
    zip_source_t* entry = zip_source_buffer(archive.get(), bytes.data(), bytes.size(), 0);
    if (entry == nullptr) return ZipFailure("written");
    if (zip_file_add(archive.get(), name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
      // A failed add leaves the entry source with the caller, so it is freed here. After a
      // successful add the archive owns it.
      zip_source_free(entry);
      return ZipFailure("written");
    }
  }
  // zip_close writes everything into buffer. If it fails, the archive is still owned by
  // ZipArchive, whose deleter discards it.
  if (zip_close(archive.get()) < 0) return ZipFailure("written");
  (void)archive.release();  // zip_close freed it

  // The result is read back through the kept reference: the size is found by seeking to the end,
  // then that many bytes are read in one call.
  if (zip_source_open(buffer.get()) < 0) return ZipFailure("read");
  std::string bytes;
  if (zip_source_seek(buffer.get(), 0, SEEK_END) == 0) {
    bytes.resize(static_cast<size_t>(zip_source_tell(buffer.get())));
    zip_source_seek(buffer.get(), 0, SEEK_SET);
  }
  const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
  zip_source_close(buffer.get());
  // A short read counts as failure, so truncated bytes are never returned.
  if (read < 0 || static_cast<size_t>(read) != bytes.size()) return ZipFailure("read");
  return bytes;
}

Result<std::map<std::string, std::string>> ReadZip(std::string_view bytes) {
  const Status unreadable{StatusCode::kInvalidArgument, "not a readable zip package"};
  zip_error_t error;
  zip_error_init(&error);
  // The source points at the caller's bytes without copying them, so `bytes` must stay valid until
  // this function returns.
  ZipSource source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
  if (!source) {
    zip_error_fini(&error);
    return unreadable;
  }
  zip_source_keep(source.get());
  // ZIP_CHECKCONS rejects inconsistent archives. Every failure to open gives the same
  // invalid-argument status.
  ZipArchive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(source.get());  // the reference the archive would have taken
    return unreadable;
  }
  std::map<std::string, std::string> entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) < 0) {
      return unreadable;
    }
    // zip_fclose serves as the deleter, so each entry is closed on every return path.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
    if (!file) return unreadable;
    // The content is sized from the entry's declared size, and reading fewer bytes than that makes
    // the whole package unreadable.
    std::string content(static_cast<size_t>(stat.size), '\0');
    if (zip_fread(file.get(), content.data(), content.size()) !=
        static_cast<zip_int64_t>(content.size())) {
      return unreadable;
    }
    // emplace keeps the first entry when a name repeats.
    entries.emplace(stat.name, std::move(content));
  }
  return entries;
}

}  // namespace lumeric::documents
