// Writes a Document as a Word package (WordprocessingML in a zip): named styles for the title
// page, part and chapter openings, headings 1–3, body text, quotes, lists and scene breaks,
// numbering for lists, page numbers in the footer, the cover as an embedded picture. Owns the
// package's layout; what goes into the document is the caller's.
#pragma once

#include <string>

#include "common/status.h"
#include "documents/document.h"

namespace lumeric::documents {

// The bytes of a .docx file for `document`; kInternal when the package cannot be written.
Result<std::string> WriteDocx(const Document& document);

}  // namespace lumeric::documents
