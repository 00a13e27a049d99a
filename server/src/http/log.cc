#include "http/log.h"

#include <string>

namespace lumeric::http {

void LogLine(std::FILE* stream, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  for (char c : text) {
    const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  line += '\n';
  // One call per line: stdio locks the stream for each call.
  std::fputs(line.c_str(), stream);
  std::fflush(stream);
}

}  // namespace lumeric::http
