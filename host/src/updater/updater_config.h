// The updater's settings, part of the build's configuration: where releases are announced, the
// key they are signed with and how this installation was installed.
#pragma once

#include <string>
#include <vector>

namespace lumeric::host::updater {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // each must be HTTPS
  std::string public_key;              // Base64 of a minisign public-key file; empty: no updates
  // How this installation was installed ("executable", see installer.h) or empty when unknown.
  std::string installer_kind;
  std::string ca_file;  // trusted certificates for HTTPS; empty: the system's
};

}  // namespace lumeric::host::updater
