// `export-manuscript`: the whole manuscript of a book as a DOCX or PDF download for the users
// who may write it (owner, co-author, editor). Owns the access check, reading the book's rows and
// its cover (from our own storage, never by address) and the answer shapes; the documents
// themselves are lumeric_documents'.
#pragma once

#include "db/database.h"
#include "functions/function_registry.h"
#include "storage/object_store.h"

namespace lumeric::functions {

// Body `{bookId, format: "docx" | "pdf"}`. docx → 200 with the DOCX bytes as the body; pdf →
// 200 `{"content": "<Base64 PDF>", "filename": "<title>.pdf"}`. 400 for a missing bookId or
// another format, 404 when the book does not exist or the caller may not read it, 403 for
// viewers. `database` and `objects` must outlive the registry.
ServerFunction ExportManuscriptFunction(db::Database& database, storage::ObjectStore& objects);

}  // namespace lumeric::functions
