// The rules every object path obeys before any bucket rule or file sees it: no traversal, no
// empty segments, no separators smuggled in percent-encoded, no control characters. Owns only the
// shape of a path; who may write where is buckets.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace lumeric::storage {

inline constexpr size_t kMaxObjectPathBytes = 1024;

// The segments of a percent-decoded object path (`<uid>/work/<id>/1700000000000.jpg`).
// kInvalidArgument for an empty or over-long path, ill-formed UTF-8, a control character or a
// backslash anywhere, and an empty, `.` or `..` segment (so also a leading, trailing or doubled
// `/`).
Result<std::vector<std::string>> ObjectPathSegments(std::string_view path);

// Whether a still-encoded URL path carries `%2F` or `%5C`, which decoding would turn into a
// separator the client never wrote.
bool HasEncodedSeparator(std::string_view encoded_path);

}  // namespace lumeric::storage
