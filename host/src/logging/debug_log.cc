/*
 * Writes a prefixed debug line to stderr only when LUMERIC_HOST_DEBUG is set to a non-empty value;
 * the variable is read once, on the first call.
 */
#include "logging/debug_log.h"

#include <cstdio>
#include <cstdlib>

namespace lumeric::host {

void DebugLog(std::string_view line) {
  static const bool enabled = [] {
    const char* value = std::getenv("LUMERIC_HOST_DEBUG");
    return value != nullptr && *value != '\0';
  }();
  if (enabled) {
    std::fprintf(stderr, "lumeric: debug: %.*s\n", static_cast<int>(line.size()), line.data());
  }
}

}  // namespace lumeric::host
