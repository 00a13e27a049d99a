// Which native commands a page may call: one capability that binds a set of wire names to one
// window and to the pages of the private origin. Owns the decision only; whether a granted
// command is implemented is the command router's business.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace lumeric::host::bridge {

class PermissionTable {
 public:
  PermissionTable(std::string window_label, std::string origin, std::set<std::string> commands);

  // True when a page at `page_url` in the window `window_label` may call `command`.
  bool Allows(std::string_view command, std::string_view window_label,
              std::string_view page_url) const;

 private:
  std::string window_label_;
  std::string origin_;  // "scheme://host"
  std::set<std::string, std::less<>> commands_;
};

// The product's table: the default command sets of the host's components (app, event, updater,
// process, deep-link, resources, window queries, webview, menu, path, image, tray) and shell's
// open, granted to `window_label` for pages of `origin`.
PermissionTable ProductPermissions(std::string window_label, std::string origin);

}  // namespace lumeric::host::bridge
