// SHA-256 digests written as hex, for the layers that keep a one-way form of a string (stored
// token hashes) or need a fixed-length name for one (object file names). Only hashes; what the
// digest is used for belongs to the caller.
#pragma once

#include <string>
#include <string_view>

namespace lumeric {

// SHA-256 of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace lumeric
