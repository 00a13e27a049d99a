// Writes a Document as a printed book in PDF through Pango and Cairo: a title page, parts and
// chapters opening on new pages, justified serif text with first-line indents, running heads and
// page numbers, right-to-left paragraphs laid out right to left, fonts embedded and subset. The
// page design is pdf_page_layout.h's; what goes into the document is the caller's.
#pragma once

#include <stop_token>
#include <string>

#include "common/status.h"
#include "documents/document.h"

namespace lumeric::documents {

// The bytes of a PDF file for `document`; kInternal when Cairo cannot write it, kUnavailable when
// `stop` was asked before it was done (then it ends soon after, its threads too). Chapters are
// set on up to as many threads as there are cores. Safe to call from several threads at once
// (each call has its own font maps).
Result<std::string> WritePdf(const Document& document, std::stop_token stop = {});

}  // namespace lumeric::documents
