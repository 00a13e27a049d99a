// The host's configuration, fixed when the program is built: product, version, identifier, the
// one window, the private origin, deep-link schemes, the blog address and the updater's
// endpoints and key. Owns the values only; start-up materialises them, the parts use them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "updater/updater_config.h"

namespace lumeric::host {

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
  updater::UpdaterConfig updater;

  std::string Origin() const { return scheme + "://" + host_name; }
  // The client's root, which leads to its first screen (sign-in, or the library when signed in).
  std::string StartUrl() const { return Origin() + "/"; }
};

// The configuration this executable was built with.
AppConfig ProductConfig();

}  // namespace lumeric::host
