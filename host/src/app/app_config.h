// The host's configuration, fixed when the program is built: product, version, identifier, the
// one window, the private origin, deep-link schemes, the blog address and the updater's
// endpoints and key. Owns the values only; start-up materialises them, the parts use them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace lumeric::host {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // each must be HTTPS
  std::string public_key;              // Base64 of a minisign public-key file; empty: no updates
  // How this installation was installed ("executable" or empty when unknown); see updater/.
  std::string installer_kind;
  std::string ca_file;  // trusted certificates for HTTPS; empty: the system's
};

struct AppConfig {
  std::string product_name;
  std::string version;
  // Reverse-domain, ending in ".desktop"; names the per-user data folders.
  std::string identifier;
  platform::WindowOptions window;
  std::string scheme;     // of the private origin
  std::string host_name;  // of the private origin; never begins with "sites."
  std::vector<std::string> deep_link_schemes;
  std::string blog_url;
  UpdaterConfig updater;

  std::string Origin() const { return scheme + "://" + host_name; }
  std::string IndexUrl() const { return Origin() + "/index.html"; }
};

// The configuration this executable was built with.
AppConfig ProductConfig();

}  // namespace lumeric::host
