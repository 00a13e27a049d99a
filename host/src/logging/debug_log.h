// Debug lines of the host, off unless LUMERIC_HOST_DEBUG is set in the environment: the host
// writes nothing of its own in normal runs but fatal start-up errors.
#pragma once

#include <string_view>

namespace lumeric::host {

void DebugLog(std::string_view line);

}  // namespace lumeric::host
