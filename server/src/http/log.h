// The service's log: one line per event, written whole (lines of threads never interleave) and
// flushed. Owns the line format only; callers decide what goes in, and never put secrets, tokens
// or request bodies there.
#pragma once

#include <cstdio>
#include <string_view>

namespace lumeric::http {

// Writes `text` as one line: line breaks and tabs inside it (libpq's messages have them) become
// single spaces.
void LogLine(std::FILE* stream, std::string_view text);

}  // namespace lumeric::http
