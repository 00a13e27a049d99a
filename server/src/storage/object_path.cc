/*
 * Checks the shape of object paths and splits them on '/', and finds '/' or '\' hidden as percent
 * escapes in paths that are still encoded.
 */
#include "storage/object_path.h"

#include <algorithm>
#include <cctype>

#include "common/utf8.h"

namespace lumeric::storage {

namespace {

Status InvalidPath(std::string why) { return {StatusCode::kInvalidArgument, std::move(why)}; }

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Marks C0 controls and DEL. Bytes of 0x80 and above pass here, because UTF-8 is checked on its
  // own.
  return byte < 0x20 || byte == 0x7f;
}

}  // namespace

// The length check comes before the UTF-8 scan, so an over-long path is refused without a full
// walk.
Result<std::vector<std::string>> ObjectPathSegments(std::string_view path) {
  if (path.empty()) return InvalidPath("the object path is empty");
  if (path.size() > kMaxObjectPathBytes) return InvalidPath("the object path is too long");
  if (!IsValidUtf8(path)) return InvalidPath("the object path is not UTF-8");
  if (std::any_of(path.begin(), path.end(), [](char c) { return IsControl(c) || c == '\\'; })) {
    return InvalidPath("the object path holds a control character or a backslash");
  }
  std::vector<std::string> segments;
  // The loop runs while `start <= size`, so a trailing slash yields a last, empty segment. For
  // "u1/", start reaches 3, the segment is empty and the path is refused.
  for (size_t start = 0; start <= path.size();) {
    // `find` returns npos for the last segment; min turns that into the path's end.
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return InvalidPath("the object path has an empty, . or .. segment");
    }
    segments.emplace_back(segment);
    start = slash + 1;
  }
  return segments;
}

bool HasEncodedSeparator(std::string_view encoded_path) {
  for (size_t percent = encoded_path.find('%'); percent != std::string_view::npos;
       percent = encoded_path.find('%', percent + 1)) {
    // An escape needs two more characters. For "a%2" the percent is at 1, 1+2 >= 3, and the scan
    // stops, since no later '%' can be complete either.
    if (percent + 2 >= encoded_path.size()) break;
    const char high = encoded_path[percent + 1];
    // Only the second digit is folded to upper case, because the first must be '2' or '5', which
    // have no case.
    const char low =
        static_cast<char>(std::toupper(static_cast<unsigned char>(encoded_path[percent + 2])));
    if ((high == '2' && low == 'F') || (high == '5' && low == 'C')) return true;
  }
  return false;
}

}  // namespace lumeric::storage
