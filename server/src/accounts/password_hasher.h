// Password hashes: argon2id through libsodium, in the self-describing string form
// (`$argon2id$v=19$m=…,t=…,p=…$salt$hash`), so a hash made at one cost still verifies after the
// cost setting changes. Owns hashing and verifying; not the password policy (accounts_service).
// Both calls cost what the cost says (tens of MiB and milliseconds by default): run them on a
// worker thread, outside database transactions.
#pragma once

#include <string>
#include <string_view>

#include "common/status.h"

namespace lumeric::accounts {

enum class PasswordHashCost {
  kMin,          // libsodium's minimum: for tests only
  kInteractive,  // the default: 64 MiB, 2 passes
  kModerate,     // 256 MiB, 3 passes
};

class PasswordHasher {
 public:
  explicit PasswordHasher(PasswordHashCost cost) : cost_(cost) {}

  // The hash of `password` with a fresh salt. kInternal when the memory cannot be had.
  Result<std::string> Hash(std::string_view password) const;

  // Whether `password` is the one `hash` was made from. False for a malformed hash.
  bool Verify(std::string_view hash, std::string_view password) const;

 private:
  PasswordHashCost cost_;
};

}  // namespace lumeric::accounts
