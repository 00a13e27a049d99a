// Where the host keeps its per-user files, following the XDG base directories: the data folder
// (web view storage, the local backend's data), the cache folder and the settings folder, each
// named after the application identifier. Owns the names only; nothing is created here.
#pragma once

#include <filesystem>
#include <string>

namespace lumeric::host {

struct UserFolders {
  std::filesystem::path data;      // $XDG_DATA_HOME/<identifier>
  std::filesystem::path cache;     // $XDG_CACHE_HOME/<identifier>
  std::filesystem::path settings;  // $XDG_CONFIG_HOME/<identifier>
};

UserFolders UserFoldersFor(const std::string& identifier);

}  // namespace lumeric::host
