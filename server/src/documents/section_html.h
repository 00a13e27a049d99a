// Turns a section's stored content into document blocks: the editor's HTML (paragraphs,
// headings 1–3, lists, quotes, rules, breaks, the text marks, colour and alignment) or the plain
// text of older sections. Never fails: unknown tags give their text, comment anchors are dropped
// keeping their text, and characters XML cannot carry are left for the writers to drop.
#pragma once

#include <string_view>
#include <vector>

#include "documents/document.h"

namespace lumeric::documents {

// The blocks of section HTML, in order. Whitespace collapses as a browser collapses it; blocks
// with no visible text are left out. A block's direction is its `dir` attribute, else that of
// its first strong character.
std::vector<Block> BlocksFromHtml(std::string_view html);

// The blocks of plain text: paragraphs split at blank lines (blank pieces dropped), single line
// breaks kept as breaks.
std::vector<Block> BlocksFromText(std::string_view text);

}  // namespace lumeric::documents
