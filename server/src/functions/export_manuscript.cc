/*
 * Serves the export-manuscript server function. It reads a book's title-page row, the caller's
 * collaborator role, and the book's parts, chapters and sections in one read transaction, then
 * checks that role and turns the rows into a documents::Manuscript. ExportManuscript::operator()
 * drives the flow: ReadExportRequest parses the body, ReadBook fetches the rows, BookRoleOf
 * decides access, and Cell, OrderIndex, SectionOf and Cover map rows and the cover address into
 * manuscript values. The built Document takes the owner's writing language from profile metadata.
 * It is then written either as DOCX bytes in the reply body or as a Base64 PDF inside JSON, with a
 * file name made from the title.
 */
#include "functions/export_manuscript.h"

#include <boost/json/parse.hpp>
#include <cctype>
#include <cstdlib>

#include "documents/cover_image.h"
#include "documents/docx_writer.h"
#include "documents/manuscript.h"
#include "documents/pdf_writer.h"
#include "functions/export_request.h"
#include "functions/section_content.h"
#include "rest/access_policy.h"
#include "storage/object_addresses.h"
#include "store/sql_writer.h"
#include "store/value_codec.h"

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using schema::ColumnType;

// The content type set on a DOCX reply; the PDF path answers JSON instead.
constexpr std::string_view kDocxType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
// Used both when no book row exists and when the caller has no role on the book, so the two cases
// give the same answer.
FunctionError BookNotFound() { return {404, "Book not found"}; }
FunctionError ReadFailure() { return {500, "The manuscript could not be read"}; }

// Column `column` of a row as text, with SQL NULL read as the empty string; `at` throws
// std::out_of_range when the row has fewer columns.
std::string Cell(const std::vector<std::optional<std::string>>& row, size_t column) {
  return row.at(column).value_or("");
}

// atoi gives 0 for text that does not start with a number, the same as for NULL: "3" → 3, "x" → 0.
int OrderIndex(const std::optional<std::string>& text) {
  return text ? std::atoi(text->c_str()) : 0;
}

// The book's rows and the caller's role, read in one snapshot.
struct BookRows {
  // title, subtitle, author, user_id, cover, the owner's profile metadata
  std::vector<std::optional<std::string>> book;
  std::optional<std::string> role;               // the caller's collaborator role, if any
  db::SqlRows parts, chapters, sections;
};

// Appends `book_id` as a UUID-typed parameter straight after `select`, so each caller's text must
// end just before the compared value, as in "WHERE book_id = ".
store::SqlStatement ByBook(db::Engine engine, std::string_view select, const std::string& book_id) {
  store::SqlWriter sql(engine);
  sql << select;
  sql.TypedParam(ColumnType::kUuid, book_id);
  return std::move(sql).Finish();
}

// All five statements are built before the transaction opens, then run inside one read transaction
// so the rows agree. Returns nullopt for a missing book and ReadFailure when any statement or the
// transaction fails.
Result<std::optional<BookRows>, FunctionError> ReadBook(db::Database& database,
                                                        const std::string& book_id,
                                                        const std::string& user_id) {
  const db::Engine engine = database.engine();
  const store::SqlStatement book = ByBook(
      engine,
      "SELECT b.title, b.subtitle, b.author, b.user_id, b.cover_image_url, p.metadata FROM books b "
      "LEFT JOIN profiles p ON p.id = b.user_id WHERE b.id = ",
      book_id);
  // The role query is the only one with two parameters, so it is written out here instead of
  // through ByBook; it matches the caller's collaborator row on this book.
  store::SqlWriter role_sql(engine);
  role_sql << "SELECT role FROM book_collaborators WHERE user_id = ";
  role_sql.TypedParam(ColumnType::kUuid, user_id) << " AND book_id = ";
  role_sql.TypedParam(ColumnType::kUuid, book_id);
  const store::SqlStatement role = std::move(role_sql).Finish();
  const store::SqlStatement parts =
      ByBook(engine, "SELECT id, title, order_index FROM parts WHERE book_id = ", book_id);
  const store::SqlStatement chapters = ByBook(
      engine, "SELECT id, part_id, title, order_index FROM chapters WHERE book_id = ", book_id);
  // Sections carry no book_id, so they are reached through their chapter's book.
  const store::SqlStatement sections = ByBook(
      engine,
      "SELECT s.chapter_id, s.title, s.order_index, s.content FROM sections s JOIN chapters c "
      "ON c.id = s.chapter_id WHERE c.book_id = ",
      book_id);

  std::optional<BookRows> rows;
  // A missing book also returns false from the lambda; this flag keeps a failed statement from
  // being read as a missing book.
  bool failed = false;
  auto done = database.InTransaction(db::TxMode::kRead, [&](db::Transaction& tx) {
    auto run = [&](const store::SqlStatement& statement) -> std::optional<db::SqlRows> {
      auto result = tx.Execute(statement.text, statement.params);
      if (!result.ok()) {
        failed = true;
        return std::nullopt;
      }
      return std::move(result).value();
    };
    auto found = run(book);
    // A failed book query or no book row ends the transaction with `rows` unset; without `failed`
    // set, the caller reads that as no such book.
    if (!found || found->rows.empty()) return false;
    // The remaining four statements run even after one fails, and `failed` is checked once after
    // all of them, so no empty optional is dereferenced below.
    auto collaborator = run(role);
    auto part_rows = run(parts);
    auto chapter_rows = run(chapters);
    auto section_rows = run(sections);
    if (failed) return false;
    // The role is the first column of the first collaborator row, or none when the caller has no
    // collaborator row on this book.
    rows = BookRows{
        .book = std::move(found->rows.front()),
        .role = collaborator->rows.empty() ? std::nullopt : collaborator->rows.front().at(0),
        .parts = std::move(*part_rows),
        .chapters = std::move(*chapter_rows),
        .sections = std::move(*section_rows)};
    return true;
  });
  if (!done.ok() || failed) return ReadFailure();
  return rows;
}

// Columns follow the sections query: chapter_id, title, order_index, content. The content column
// goes through ReadSectionContent, which yields the stored format and the content text.
documents::ManuscriptSection SectionOf(const std::vector<std::optional<std::string>>& row) {
  SectionContent content = ReadSectionContent(Cell(row, 3));
  return {.chapter_id = Cell(row, 0),
          .title = Cell(row, 1),
          .order_index = OrderIndex(row.at(2)),
          .format = content.format,
          .content = std::move(content.content)};
}

// The cover named by its public address, read from our own store; none when the address is not
// one of ours or the object is no image.
std::optional<documents::Image> Cover(storage::ObjectStore& objects, std::string_view address) {
  // ObjectOfAddress turns the address into a bucket and path. A fetch or decode failure leaves the
  // title page without a cover rather than failing the export.
  const std::optional<storage::ObjectKey> key = storage::ObjectOfAddress(address);
  if (!key) return std::nullopt;
  auto stored = objects.Get(key->bucket, key->path);
  if (!stored.ok()) return std::nullopt;
  auto image = documents::DecodeImage(stored->bytes);
  if (!image.ok()) return std::nullopt;
  return std::move(image).value();
}

// The book title as a file name: letters, digits, spaces, dots, dashes and underscores kept
// (other UTF-8 letters too), everything else dropped.
std::string PdfFilename(std::string_view title) {
  std::string name;
  for (char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes at or above 0x80 are all kept, so multi-byte UTF-8 sequences survive whole: "Café:
    // Part 1/2" → "Café Part 12".
    if (byte >= 0x80 || std::isalnum(byte) || c == ' ' || c == '-' || c == '_' || c == '.') {
      name += c;
    }
  }
  // Leading spaces and dots are trimmed, then trailing ones: " .Draft. " → "Draft.pdf", while "?!"
  // or "..." ends up empty and falls back to "manuscript.pdf".
  const size_t first = name.find_first_not_of(" .");
  name = first == std::string::npos ? "" : name.substr(first);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  return (name.empty() ? "manuscript" : name) + ".pdf";
}

// The language the book's owner writes in (their writing preference, set from the interface
// language at onboarding), which is how the text hyphenates; English when unknown.
std::string WritingLanguage(const std::optional<std::string>& profile_metadata) {
  // Each missing, unparsable or wrongly typed level falls back to "en"; a language string that is
  // found is passed on as stored.
  if (!profile_metadata) return "en";
  boost::system::error_code error;
  const json::value metadata = json::parse(*profile_metadata, error);
  if (error || !metadata.is_object()) return "en";
  const json::value* preferences = metadata.as_object().if_contains("writing_preferences");
  if (preferences == nullptr || !preferences->is_object()) return "en";
  const json::value* language = preferences->as_object().if_contains("language");
  return language != nullptr && language->is_string() ? std::string(language->as_string()) : "en";
}

// The callable stored as the function's run. It holds references to the database and object store,
// which must outlive it.
class ExportManuscript {
 public:
  ExportManuscript(db::Database& database, storage::ObjectStore& objects)
      : database_(database), objects_(objects) {}

  FunctionResult operator()(const FunctionRequest& request) const {
    // A bad body is answered from ReadExportRequest before any database read.
    ASSIGN_OR_RETURN(auto export_request, ReadExportRequest(request));
    ASSIGN_OR_RETURN(auto rows,
                     ReadBook(database_, export_request.book_id, request.caller.user_id));
    if (!rows.has_value()) return BookNotFound();
    BookRows& book = *rows;
    // The owner column (index 3) and the collaborator role together decide the caller's role.
    const rest::BookRole role =
        rest::BookRoleOf(request.caller.user_id, Cell(book.book, 3), book.role);
    if (role == rest::BookRole::kNone) return BookNotFound();
    // This relies on BookRole's ordering: every role below kEditor other than kNone is refused
    // with 403.
    if (role < rest::BookRole::kEditor) {
      return FunctionError{403, "Only the book's owner, co-authors and editors can export it"};
    }

    documents::Manuscript manuscript{.title_page = {.title = Cell(book.book, 0),
                                                    .subtitle = Cell(book.book, 1),
                                                    .author = Cell(book.book, 2)}};
    // An empty or NULL cover address leaves the cover unset; Cover may still give none for an
    // address outside the store.
    if (const std::string address = Cell(book.book, 4); !address.empty()) {
      manuscript.title_page.cover = Cover(objects_, address);
    }
    for (const auto& row : book.parts.rows) {
      manuscript.parts.push_back(
          {.id = Cell(row, 0), .title = Cell(row, 1), .order_index = OrderIndex(row.at(2))});
    }
    for (const auto& row : book.chapters.rows) {
      manuscript.chapters.push_back({.id = Cell(row, 0),
                                     .part_id = row.at(1),
                                     .title = Cell(row, 2),
                                     .order_index = OrderIndex(row.at(3))});
    }
    for (const auto& row : book.sections.rows) manuscript.sections.push_back(SectionOf(row));
    // The title is copied before the manuscript is moved into BuildDocument, because the PDF file
    // name needs it afterwards.
    const std::string title = manuscript.title_page.title;
    documents::Document document = documents::BuildDocument(std::move(manuscript));
    // Column 5 is the owner's profile metadata from the LEFT JOIN, NULL when no profile row
    // matches.
    document.language = WritingLanguage(book.book.at(5));

    const FunctionError write_failure{500, "The document could not be written"};
    // When `pdf` is false the export is DOCX: the raw bytes become the body under the DOCX content
    // type.
    if (!export_request.pdf) {
      auto docx = documents::WriteDocx(document);
      if (!docx.ok()) return write_failure;
      return FunctionReply{.content_type = std::string(kDocxType), .body = std::move(docx).value()};
    }
    // request.stop is handed to the writer. A kUnavailable error from it counts as a stopped
    // export and answers 503; every other write error answers 500.
    auto pdf = documents::WritePdf(document, request.stop);
    if (!pdf.ok() && pdf.error().code() == StatusCode::kUnavailable) {
      return FunctionError{503, "The export was stopped before it was done"};
    }
    if (!pdf.ok()) return write_failure;
    // The PDF bytes go out Base64-encoded inside a JSON object, together with the file name.
    return JsonReply(json::object{{"content", Base64(*pdf)}, {"filename", PdfFilename(title)}});
  }

 private:
  db::Database& database_;
  storage::ObjectStore& objects_;
};

}  // namespace

// Registers the export for signed-in callers only, capped at two runs per user and four in all.
ServerFunction ExportManuscriptFunction(db::Database& database, storage::ObjectStore& objects) {
  return ServerFunction{
      .name = "export-manuscript",
      .access = FunctionAccess::kSignedIn,
      .run = ExportManuscript(database, objects),
      // A PDF keeps every core busy while it is set, so a few at a time are all the server
      // gives; more would only make each slower and delay the rest of the service.
      .limit = {.per_user = 2, .total = 4},
  };
}

}  // namespace lumeric::functions
