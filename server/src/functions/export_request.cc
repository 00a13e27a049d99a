/*
 * Reads the body every book export shares, fetches the named book with the caller's role in one
 * query, decides whether that role may export a plan, and turns a written document into a Base64
 * JSON reply. RefusedToNonPlanners takes ReadExportedBook's result as it stands, so a missing book
 * and a caller with no role both end as the same 404.
 */
#include "functions/export_request.h"

#include <sodium.h>

#include <boost/json/object.hpp>

#include "documents/docx_writer.h"
#include "documents/pdf_writer.h"
#include "schema/ddl.h"
#include "store/sql_writer.h"
#include "store/value_codec.h"

namespace lumeric::functions {

Result<ExportRequest, FunctionError> ReadExportRequest(const FunctionRequest& request) {
  ASSIGN_OR_RETURN(auto body, JsonObjectBody(request));
  const std::optional<std::string_view> book_id = StringMember(body, "bookId");
  if (!book_id || book_id->empty()) return FunctionError{400, "bookId is required"};
  const std::optional<std::string_view> format = StringMember(body, "format");
  // A missing format compares unequal to both literals, so it gets the same 400 as an unknown one.
  if (format != "docx" && format != "pdf") {
    return FunctionError{400, "format must be docx or pdf"};
  }
  // A bookId that is text but no uuid answers 404, not 400, so a malformed id looks like a book
  // that does not exist; the canonical form is what the queries below are given.
  auto canonical = store::CanonicalFromText(schema::ColumnType::kUuid, *book_id);
  if (!canonical.ok()) return FunctionError{404, "Book not found"};
  return ExportRequest{.book_id = std::move(canonical).value(), .pdf = format == "pdf"};
}

std::string Base64(std::string_view bytes) {
  // The encoded length counts the NUL that sodium_bin2base64 writes after the text, e.g. 4 bytes
  // give 8 characters plus 1, which the resize below drops.
  std::string encoded(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL),
                      '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  encoded.resize(encoded.size() - 1);  // the terminating NUL
  return encoded;
}

Result<std::optional<ExportedBook>, db::DbError> ReadExportedBook(db::Transaction& tx,
                                                                  const std::string& book_id,
                                                                  const std::string& me) {
  using schema::ColumnType;
  const auto cell = [&](ColumnType type, const std::string& sql) {
    return schema::SelectExpression(tx.engine(), schema::Column{.name = "cell", .type = type}, sql);
  };
  store::SqlWriter sql(tx.engine());
  // The row is read back by position: 0 title, 1 book type with a NULL counted as fiction, 2 owner
  // id, 3 the caller's collaborator role or NULL when the caller has none, 4 series id.
  sql << "SELECT b.title, coalesce(b.book_type, 'fiction'), "
      << cell(ColumnType::kUuid, "b.user_id")
      << ", (SELECT c.role FROM book_collaborators c WHERE c.book_id = b.id AND c.user_id = ";
  sql.TypedParam(ColumnType::kUuid, me);
  sql << "), " << cell(ColumnType::kUuid, "b.series_id") << " FROM books b WHERE b.id = ";
  sql.TypedParam(ColumnType::kUuid, book_id);
  const store::SqlStatement statement = std::move(sql).Finish();
  auto rows = tx.Execute(statement.text, statement.params);
  if (!rows.ok()) return rows.error();
  // No row means no such book, which is a value and not an error, so the access check can answer
  // 404.
  if (rows->rows.empty()) return std::optional<ExportedBook>();
  const auto& row = rows->rows.front();
  return std::optional(ExportedBook{.title = row.at(0).value_or(""),
                                    .non_fiction = row.at(1) == "non-fiction",
                                    .series_id = row.at(4),
                                    .role = rest::BookRoleOf(me, row.at(2), row.at(3))});
}

std::optional<FunctionError> RefusedToNonPlanners(const std::optional<ExportedBook>& book) {
  if (!book || book->role == rest::BookRole::kNone) return FunctionError{404, "Book not found"};
  // Relies on the order of BookRole: only owner and co-author reach kCoAuthor, every lower role
  // gets 403.
  if (book->role < rest::BookRole::kCoAuthor) {
    return FunctionError{403, "Only the book's owner and co-authors can export its plan"};
  }
  return std::nullopt;
}

FunctionResult DocumentAnswer(const documents::Document& document, const ExportRequest& request,
                              const std::string& file, std::stop_token stop, bool names_format) {
  Result<std::string> bytes =
      request.pdf ? documents::WritePdf(document, stop) : documents::WriteDocx(document);
  // Only the PDF writer is handed `stop`; an unavailable status is answered as the stop ending the
  // work, any other failure as 500.
  if (!bytes.ok() && bytes.error().code() == StatusCode::kUnavailable) {
    return FunctionError{503, "The export was stopped before it was done"};
  }
  if (!bytes.ok()) return FunctionError{500, "The document could not be written"};
  const std::string format = request.pdf ? "pdf" : "docx";
  boost::json::object answer{{"content", Base64(*bytes)}, {"filename", file + "." + format}};
  if (names_format) answer["format"] = format;
  return JsonReply(answer);
}

}  // namespace lumeric::functions
