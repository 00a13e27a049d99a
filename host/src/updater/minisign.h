// Verification of minisign signatures (Ed25519 through libsodium) of downloaded installers
// against the configured public key: prehashed (BLAKE2b-512) and legacy signatures, the key id,
// and the signed trusted comment. Owns only the check; there is no way to skip it.
#pragma once

#include <string_view>

#include "common/status.h"

namespace lumeric::host::updater {

// Checks that `signature_base64` (Base64 of a minisign signature file) signs `data` with the key
// of `public_key_base64` (Base64 of a minisign public-key file). Errors: kInvalidArgument when
// either is not valid Base64 ("... could not be decoded, please check if it is a valid base64
// string") or not a minisign file; kPermissionDenied when the signature was made with another key
// or does not verify.
Status VerifyMinisign(std::string_view data, std::string_view signature_base64,
                      std::string_view public_key_base64);

}  // namespace lumeric::host::updater
