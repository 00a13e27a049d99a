// What every book export shares: its body `{bookId, format: "docx" | "pdf"}` and its file as
// Base64 text for JSON answers.
#pragma once

#include <string>
#include <string_view>

#include "functions/function_registry.h"

namespace lumeric::functions {

struct ExportRequest {
  std::string book_id;  // canonical uuid
  bool pdf = false;
};

// 400 for a missing bookId or another format; 404 for a bookId that is no uuid (no such book).
Result<ExportRequest, FunctionError> ReadExportRequest(const FunctionRequest& request);

// `bytes` in standard Base64 with padding.
std::string Base64(std::string_view bytes);

}  // namespace lumeric::functions
