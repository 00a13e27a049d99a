// `export-outline`, `export-planner-data` and `export-character-sheets`: a book's outline,
// everything its planner holds, and its characters' sheets, as a DOCX or PDF download for the
// book's planners (owner and co-authors). Owns the
// access check, reading the plan's rows in one snapshot and what each export shows; the tree and
// the documents are lumeric_documents'.
#pragma once

#include "db/database.h"
#include "functions/function_registry.h"

namespace lumeric::functions {

// Body `{bookId, format: "docx" | "pdf"}`; 200 `{"content": "<Base64 file>", "filename":
// "outline.<format>"}`: the outline tree with each item's type, summary, scene fields, point of
// view and location. 400 for a bad body, 404 when the book does not exist or the caller is no
// member, 403 for editors and viewers. `database` must outlive the registry.
ServerFunction ExportOutlineFunction(db::Database& database);

// The same for "planner-export.<format>": for fiction the outline, characters, arcs with their
// beats, promises, locations, systems, factions, timeline and notes; for non-fiction the thesis,
// arguments with their claims, chapter plans with their sections, sources, concepts, topics,
// case studies, milestones and notes.
ServerFunction ExportPlannerDataFunction(db::Database& database);

// Body `{bookId, characterIds?: [id…], format}`; 200 `{"content", "filename":
// "character-sheets.<format>", "format"}`: a sheet per character of the book's merged list
// (functions/character_sheets.h) that characterIds names by its book row's or its series
// character's id (every one when it is absent); other ids are ignored. Errors as above.
ServerFunction ExportCharacterSheetsFunction(db::Database& database);

}  // namespace lumeric::functions
