/*
 * Builds a path index over the compiled entries and decompresses one entry on demand; the map's
 * keys view the entries' own paths, so the entries must outlive the table.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

namespace lumeric::host::assets {

Result<AssetTable> AssetTable::Create(std::span<const AssetEntry> entries) {
  AssetTable table;
  for (const AssetEntry& entry : entries) {
    // emplace reports false when the path is already a key, which is how a repeated path is
    // caught.
    if (!table.by_path_.emplace(entry.path, &entry).second) {
      return Status(StatusCode::kInternal,
                    "the file table holds " + std::string(entry.path) + " twice");
    }
  }
  if (table.Find("/index.html") == nullptr) {
    return Status(StatusCode::kInternal, "the file table has no /index.html");
  }
  return table;
}

const AssetEntry* AssetTable::Find(std::string_view path) const {
  const auto found = by_path_.find(path);
  return found == by_path_.end() ? nullptr : found->second;
}

Result<std::string> AssetTable::Read(const AssetEntry& entry) {
  // The buffer is sized to the recorded raw size, and decoded_size carries its capacity in and the
  // written count out; output that overflows the buffer or comes up short is refused.
  std::string bytes(entry.raw_size, '\0');
  size_t decoded_size = bytes.size();
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      entry.compressed_size, entry.data, &decoded_size, reinterpret_cast<uint8_t*>(bytes.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.raw_size) {
    return Status(StatusCode::kInternal, "the stored " + std::string(entry.path) + " is damaged");
  }
  return bytes;
}

}  // namespace lumeric::host::assets
