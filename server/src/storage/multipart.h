// A reader of `multipart/form-data` bodies (RFC 7578) as browsers and Node's fetch write them:
// the parts with their field name, file name and type, the bytes left in place. Owns the format
// only; which part an upload takes is the storage endpoint's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace lumeric::storage {

struct MultipartPart {
  std::string name;                     // the field name; the client's file field is ""
  std::optional<std::string> filename;  // present for file parts, possibly empty
  std::string content_type;             // as sent; empty when the part names none
  std::string_view body;                // a view into the body given to the parser
};

// Whether `content_type` (a Content-Type header value) is multipart/form-data.
bool IsMultipartFormData(std::string_view content_type);

// The parts of `body`, in order, using the boundary of `content_type`. The views point into
// `body`, which must outlive them. kInvalidArgument for a missing or malformed boundary, a part
// without Content-Disposition form-data, a truncated body (no closing delimiter) or more than
// kMaxMultipartParts parts.
inline constexpr size_t kMaxMultipartParts = 64;
Result<std::vector<MultipartPart>> ParseMultipartFormData(std::string_view content_type,
                                                          std::string_view body);

}  // namespace lumeric::storage
