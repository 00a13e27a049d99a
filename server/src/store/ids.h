// The ids the service makes for new rows, sessions and objects. Knows nothing of where they go.
#pragma once

#include <string>

namespace lumeric::store {

// A random version-4 uuid in its canonical lower-case text (libsodium's generator).
std::string NewUuid();

}  // namespace lumeric::store
