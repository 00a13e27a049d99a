// What every book export shares: its body `{bookId, format: "docx" | "pdf"}`, its file as
// Base64 text for JSON answers, and for the exports of a plan the book with its caller's role
// and the rule that only the book's planners export it.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "db/database.h"
#include "documents/document.h"
#include "functions/function_registry.h"
#include "rest/access_policy.h"

namespace lumeric::functions {

struct ExportRequest {
  std::string book_id;  // canonical uuid
  bool pdf = false;
};

// 400 for a missing bookId or another format; 404 for a bookId that is no uuid (no such book).
Result<ExportRequest, FunctionError> ReadExportRequest(const FunctionRequest& request);

// `bytes` in standard Base64 with padding.
std::string Base64(std::string_view bytes);

// The book an export names, and how its caller stands to it.
struct ExportedBook {
  std::string title;
  bool non_fiction = false;
  std::optional<std::string> series_id{};
  rest::BookRole role = rest::BookRole::kNone;
};

// The book `book_id` and the role of `me` on it, read in `tx`; nothing when there is no such book.
Result<std::optional<ExportedBook>, db::DbError> ReadExportedBook(db::Transaction& tx,
                                                                  const std::string& book_id,
                                                                  const std::string& me);

// A plan is exported by its book's planners (owner and co-authors) only: 404 when there is no
// such book or the caller is no member of it, 403 for editors and viewers; nothing when allowed.
std::optional<FunctionError> RefusedToNonPlanners(const std::optional<ExportedBook>& book);

// `document` written in the requested format and answered as `{"content": <Base64>, "filename":
// "<file>.<format>"}`, with `"format"` too when `names_format`; 503 when `stop` ended the PDF
// early, 500 when it could not be written.
FunctionResult DocumentAnswer(const documents::Document& document, const ExportRequest& request,
                              const std::string& file, std::stop_token stop,
                              bool names_format = false);

}  // namespace lumeric::functions
