// The client's files compiled into the executable: a read-only table from absolute path
// ("/index.html", "/assets/index-x.js") to Brotli-compressed bytes. Owns lookup and
// decompression; the table's contents come from the build (pack_assets.cc), and how a request
// maps to a path is asset_server.h.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/status.h"

namespace lumeric::host::assets {

struct AssetEntry {
  std::string_view path;  // with the leading '/'
  const unsigned char* data = nullptr;
  size_t compressed_size = 0;
  size_t raw_size = 0;
};

// Defined by the code the build generates for each executable's table.
std::span<const AssetEntry> EmbeddedAssets();

class AssetTable {
 public:
  // Indexes the entries, which must outlive the table. Errors: kInternal when a path repeats or
  // when "/index.html", the answer to every unknown path, is missing.
  static Result<AssetTable> Create(std::span<const AssetEntry> entries);

  // The entry at `path` (with the leading '/'), or null.
  const AssetEntry* Find(std::string_view path) const;
  size_t size() const { return by_path_.size(); }

  // The file's bytes. Errors: kInternal when the stored data is not Brotli or does not
  // decompress to the recorded size.
  static Result<std::string> Read(const AssetEntry& entry);

 private:
  AssetTable() = default;
  std::unordered_map<std::string_view, const AssetEntry*> by_path_;
};

}  // namespace lumeric::host::assets
