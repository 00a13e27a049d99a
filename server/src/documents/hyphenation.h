// Where the words of a book's language may be broken across lines, from the hyphenation patterns
// installed on this machine (libhyphen's dictionaries). Marks those places with soft hyphens for
// the PDF writer's line breaking; knows nothing of lines or fonts.
#pragma once

#include <string>
#include <string_view>

#include "documents/document.h"

namespace lumeric::documents {

// `text` with a soft hyphen (U+00AD) at each hyphenation point of its words in `language` (an
// interface language code: "en", "de", "fr", …), leaving at least two letters before a break and
// three after it, and words of fewer than six letters whole. Unchanged when this machine has no
// patterns for the language. Thread-safe.
std::string Hyphenate(std::string_view text, std::string_view language);

// `document` with its paragraphs' text (not its headings and titles) hyphenated in its language.
Document Hyphenated(const Document& document);

}  // namespace lumeric::documents
