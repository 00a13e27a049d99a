#include "app/user_folders.h"

#include <cstdlib>

namespace lumeric::host {

namespace {

// The XDG variable when it holds an absolute path (XDG base directories ignore relative ones),
// otherwise the default under the home folder.
std::filesystem::path BaseFolder(const char* variable, const char* default_under_home) {
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home == nullptr ? "/tmp" : home) / default_under_home;
}

}  // namespace

UserFolders UserFoldersFor(const std::string& identifier) {
  return {.data = BaseFolder("XDG_DATA_HOME", ".local/share") / identifier,
          .cache = BaseFolder("XDG_CACHE_HOME", ".cache") / identifier,
          .settings = BaseFolder("XDG_CONFIG_HOME", ".config") / identifier};
}

}  // namespace lumeric::host
