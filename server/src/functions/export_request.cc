#include "functions/export_request.h"

#include <sodium.h>

#include "rest/value_codec.h"

namespace lumeric::functions {

Result<ExportRequest, FunctionError> ReadExportRequest(const FunctionRequest& request) {
  auto body = JsonObjectBody(request);
  if (!body.ok()) return body.error();
  const std::optional<std::string_view> book_id = StringMember(*body, "bookId");
  if (!book_id || book_id->empty()) return FunctionError{400, "bookId is required"};
  const std::optional<std::string_view> format = StringMember(*body, "format");
  if (format != "docx" && format != "pdf") {
    return FunctionError{400, "format must be docx or pdf"};
  }
  auto canonical = rest::CanonicalFromText(schema::ColumnType::kUuid, *book_id);
  if (!canonical.ok()) return FunctionError{404, "Book not found"};
  return ExportRequest{.book_id = std::move(canonical).value(), .pdf = format == "pdf"};
}

std::string Base64(std::string_view bytes) {
  std::string encoded(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL),
                      '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);  // the terminating NUL
  return encoded;
}

}  // namespace lumeric::functions
