/*
 * Maps each PasswordHashCost to libsodium operation and memory limits, hashes with argon2id into
 * the self-describing string and checks passwords against such strings.
 */
#include "accounts/password_hasher.h"

#include <sodium.h>

#include <array>
#include <utility>

namespace lumeric::accounts {

namespace {

// An enum value outside the three cases falls back to the interactive limits.
std::pair<unsigned long long, size_t> Limits(PasswordHashCost cost) {
  switch (cost) {
    case PasswordHashCost::kMin:
      return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    case PasswordHashCost::kInteractive:
      return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
    case PasswordHashCost::kModerate:
      return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
  }
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

}  // namespace

Result<std::string> PasswordHasher::Hash(std::string_view password) const {
  if (sodium_init() < 0) return Status(StatusCode::kInternal, "libsodium cannot start");
  const auto [operations, memory] = Limits(cost_);
  // crypto_pwhash_STRBYTES includes the terminating NUL, so the string copy below stops inside the
  // array.
  std::array<char, crypto_pwhash_STRBYTES> hash{};
  if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(), operations, memory,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return Status(StatusCode::kInternal, "not enough memory to hash a password");
  }
  return std::string(hash.data());
}

bool PasswordHasher::Verify(std::string_view hash, std::string_view password) const {
  if (sodium_init() < 0) return false;
  // libsodium reads the hash as a C string; one with a NUL inside is not ours.
  const std::string terminated(hash);
  // A hash of STRBYTES or more cannot fit libsodium's string form, and an inner NUL would cut it
  // short, so both are refused before verifying.
  if (terminated.size() >= crypto_pwhash_STRBYTES || terminated.find('\0') != std::string::npos) {
    return false;
  }
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace lumeric::accounts
