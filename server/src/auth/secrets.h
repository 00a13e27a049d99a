// The server's two secrets: the key that signs access tokens and the publishable key clients
// present as the anonymous bearer. Owns taking them from settings or generating them once into
// the data directory with owner-only permissions; not their use (jwt.h, bearer.h). Never logs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/status.h"

namespace lumeric::auth {

struct Secrets {
  std::string jwt_secret;       // HMAC key of access tokens (its bytes as they are)
  std::string publishable_key;  // `lmr_pk_` + random text when generated
};

// A secret given here wins; a missing one is read from `data_dir`/secrets/, where it is
// generated on first start (directory 0700, files 0600; concurrent first starts agree on one
// value). Errors: kInvalidArgument for a given JWT secret shorter than 32 bytes or an empty
// publishable key; kInternal when the files cannot be created or read.
Result<Secrets> LoadOrCreateSecrets(const std::filesystem::path& data_dir,
                                    const std::optional<std::string>& jwt_secret,
                                    const std::optional<std::string>& publishable_key);

}  // namespace lumeric::auth
