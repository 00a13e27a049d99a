/*
 * Checks minisign signatures by decoding two layers: the Base64 text that the configuration and
 * manifest hold, then the minisign text file inside it, whose lines are again Base64.
 * VerifyMinisign parses the key file into PublicKey and the signature file into Signature. It
 * refuses a key id mismatch first, then checks the Ed25519 signature over the data or its
 * BLAKE2b-512 hash, then the global signature over the signature bytes plus the trusted comment.
 * Decoding and format problems give kInvalidArgument, and mismatches give kPermissionDenied.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace lumeric::host::updater {

namespace {

constexpr size_t kKeyIdBytes = 8;
// Only the text after this prefix is kept, and the global signature covers exactly that text.
constexpr std::string_view kTrustedCommentPrefix = "trusted comment: ";

// Strict Base64 (standard alphabet, padded); surrounding white space is allowed.
std::optional<std::string> DecodeBase64(std::string_view text) {
  // Trimming both ends lets a value read from a file with a trailing line break still decode.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  // Decoded Base64 is never longer than its text, so a buffer of the text's length is enough.
  std::string bytes(text.size(), '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Passing no ignore characters refuses any inner white space, and the end check refuses input
  // whose decoding stopped before the last character.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  // Shrinks the buffer to the number of bytes actually decoded.
  bytes.resize(length);
  return bytes;
}

// Splits on '\n' and drops one trailing '\r', so CRLF files parse. The loop ends once text is
// empty, so "a\r\nb\n" gives {"a", "b"} with no empty last line, and empty input gives no lines.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The key id is bytes 2 to 9 of the decoded key line, and `key` is the 32 bytes after it.
struct PublicKey {
  std::string key_id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
  bool prehashed = false;
  std::string key_id;
  std::string signature;  // over the data (or its hash)
  std::string trusted_comment;
  std::string global_signature;  // over signature + trusted comment
};

Status Malformed(std::string_view what) {
  return {StatusCode::kInvalidArgument, "the " + std::string(what) + " is not a minisign file"};
}

Status Undecodable(std::string_view what) {
  return {StatusCode::kInvalidArgument,
          "the " + std::string(what) +
              " could not be decoded, please check if it is a valid base64 string"};
}

// The outer Base64 is the whole .pub file, whose second line is itself Base64. Any lines after the
// second are ignored.
Result<PublicKey> ParsePublicKey(std::string_view base64) {
  const std::optional<std::string> file = DecodeBase64(base64);
  if (!file) return Undecodable("public key");
  const std::vector<std::string_view> lines = Lines(*file);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:"))
    return Malformed("public key");
  const std::optional<std::string> key = DecodeBase64(lines[1]);
  if (!key) return Undecodable("public key");
  // The exact size check guarantees that the copy below fills `key` exactly, and the "Ed" tag is
  // the only one accepted for keys.
  if (key->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || !key->starts_with("Ed")) {
    return Malformed("public key");
  }
  PublicKey parsed;
  parsed.key_id = key->substr(2, kKeyIdBytes);
  std::copy(key->begin() + 2 + kKeyIdBytes, key->end(), parsed.key.begin());
  return parsed;
}

// Needs four lines in this order: untrusted comment, signature, trusted comment, global signature.
// Any further lines are ignored.
Result<Signature> ParseSignature(std::string_view base64) {
  const std::optional<std::string> file = DecodeBase64(base64);
  if (!file) return Undecodable("signature");
  const std::vector<std::string_view> lines = Lines(*file);
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with(kTrustedCommentPrefix)) {
    return Malformed("signature");
  }
  const std::optional<std::string> signature = DecodeBase64(lines[1]);
  const std::optional<std::string> global = DecodeBase64(lines[3]);
  if (!signature || !global) return Undecodable("signature");
  // The global line has no tag or key id, only the 64 signature bytes.
  if (signature->size() != 2 + kKeyIdBytes + crypto_sign_BYTES ||
      global->size() != crypto_sign_BYTES) {
    return Malformed("signature");
  }
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  // "ED" marks a prehashed signature and "Ed" a legacy one; any other tag is refused.
  if (algorithm != "Ed" && algorithm != "ED") return Malformed("signature");
  return Signature{.prehashed = algorithm == "ED",
                   .key_id = signature->substr(2, kKeyIdBytes),
                   .signature = signature->substr(2 + kKeyIdBytes),
                   .trusted_comment = std::string(lines[2].substr(kTrustedCommentPrefix.size())),
                   .global_signature = *global};
}

// Both callers pass 64-byte signatures, which the size checks in ParseSignature guarantee.
bool Verifies(std::string_view signature, std::string_view message, const PublicKey& key) {
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.key.data()) == 0;
}

}  // namespace

Status VerifyMinisign(std::string_view data, std::string_view signature_base64,
                      std::string_view public_key_base64) {
  // sodium_init is called on every check; it reports a negative value only on failure, so repeat
  // calls pass.
  if (sodium_init() < 0) return {StatusCode::kInternal, "libsodium did not start"};
  Result<PublicKey> key = ParsePublicKey(public_key_base64);
  if (!key.ok()) return key.error();
  Result<Signature> signature = ParseSignature(signature_base64);
  if (!signature.ok()) return signature.error();
  // Comparing key ids before any cryptography gives a signature made with a different key its own
  // message.
  if (signature->key_id != key->key_id) {
    return {StatusCode::kPermissionDenied,
            "the signature was made with another key than the configured public key"};
  }

  // A prehashed signature signs the BLAKE2b-512 hash; a legacy one the file itself.
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  // The legacy form verifies the data as is; only the prehashed form replaces it.
  std::string_view message = data;
  if (signature->prehashed) {
    // With no hashing key and an output of crypto_generichash_BYTES_MAX (64) bytes, this computes
    // the BLAKE2b-512 hash that prehashed signatures sign.
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    // The view points into `hash`, which lives until the function returns.
    message = std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size());
  }
  // The file is checked before the comment, so a tampered file reports "does not match" even when
  // the comment was changed too.
  if (!Verifies(signature->signature, message, *key)) {
    return {StatusCode::kPermissionDenied, "the signature does not match the downloaded file"};
  }
  // The global signature covers the 64 raw signature bytes (without tag or key id) followed by the
  // comment text.
  if (!Verifies(signature->global_signature, signature->signature + signature->trusted_comment,
                *key)) {
    return {StatusCode::kPermissionDenied, "the signature's trusted comment was altered"};
  }
  return Status::Ok();
}

}  // namespace lumeric::host::updater
