// Zip packages in memory through libzip: written entry by entry (DOCX packages) and read back
// whole (tests and imports). Owns no knowledge of what the entries mean.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "common/status.h"

namespace lumeric::documents {

class ZipWriter {
 public:
  // Adds `bytes` as the entry `name`, deflated; entries keep the order they were added in.
  void Add(std::string name, std::string bytes);

  // The archive's bytes; kInternal when libzip fails.
  Result<std::string> Finish() &&;

 private:
  // A deque, so the bytes stay where libzip was told they are until Finish.
  std::deque<std::pair<std::string, std::string>> entries_;
};

// The entries of the archive `bytes`, by name; kInvalidArgument when it is not a readable zip.
Result<std::map<std::string, std::string>> ReadZip(std::string_view bytes);

}  // namespace lumeric::documents
