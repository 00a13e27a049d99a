/*
 * Decides whether a page may call a native command. The table holds one window label, one origin
 * and a set of full wire names, and Allows requires all three to match. ProductPermissions builds
 * the product's set by joining each component of kProductGrants with each of its commands as
 * "plugin:<component>|<command>". Whether a granted command has a handler is not checked here.
 */
#include "bridge/permission_table.h"

#include <initializer_list>
#include <utility>

namespace lumeric::host::bridge {

namespace {

// One component and the names of its granted commands, joined into wire names by
// ProductPermissions.
struct Grant {
  const char* component;
  std::initializer_list<const char*> commands;
};

// Read-only window queries only, besides toggling maximisation: the page cannot move, resize or
// retitle the window.
const Grant kProductGrants[] = {
    {"app",
     {"bundle_type", "identifier", "register_listener", "remove_listener",
      "supports_multiple_windows", "version", "host_version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"updater", {"check", "download", "install", "download_and_install"}},
    {"process", {"exit", "restart"}},
    {"deep-link", {"get_current"}},
    {"local-account", {"recovery_token"}},
    {"spelling", {"set_languages"}},
    {"shell", {"open"}},
    {"resources", {"close"}},
    {"window",
     {"activity_name",
      "available_monitors",
      "current_monitor",
      "cursor_position",
      "get_all_windows",
      "inner_position",
      "inner_size",
      "is_always_on_top",
      "is_closable",
      "is_decorated",
      "is_enabled",
      "is_focused",
      "is_fullscreen",
      "is_maximizable",
      "is_maximized",
      "is_minimizable",
      "is_minimized",
      "is_resizable",
      "is_visible",
      "monitor_from_point",
      "outer_position",
      "outer_size",
      "primary_monitor",
      "scale_factor",
      "scene_identifier",
      "theme",
      "title",
      "internal_toggle_maximize"}},
    {"webview",
     {"get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"}},
    {"menu",
     {"append",
      "create_default",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"tray",
     {"get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
      "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
      "set_visible"}},
};

}  // namespace

PermissionTable::PermissionTable(std::string window_label, std::string origin,
                                 std::set<std::string> commands)
    : window_label_(std::move(window_label)),
      origin_(std::move(origin)),
      commands_(commands.begin(), commands.end()) {}

bool PermissionTable::Allows(std::string_view command, std::string_view window_label,
                             std::string_view page_url) const {
  // The label must match exactly, case included.
  if (window_label != window_label_) return false;
  // Exactly this origin: "app://localhost.evil/" must not pass for "app://localhost".
  if (!page_url.starts_with(origin_)) return false;
  const std::string_view rest = page_url.substr(origin_.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') {
    return false;
  }
  // Only the full wire name matches, so a bare "version" or another component's command is
  // refused.
  return commands_.contains(command);
}

PermissionTable ProductPermissions(std::string window_label, std::string origin) {
  std::set<std::string> commands;
  for (const Grant& grant : kProductGrants) {
    for (const char* command : grant.commands) {
      // For example, "window" and "inner_size" give "plugin:window|inner_size"; the set drops any
      // duplicate.
      commands.insert(std::string("plugin:") + grant.component + "|" + command);
    }
  }
  return PermissionTable(std::move(window_label), std::move(origin), std::move(commands));
}

}  // namespace lumeric::host::bridge
