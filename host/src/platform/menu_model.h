// The menu bar as data: menus of items that are either the platform's standard actions, the
// product's own commands (reported by id), or separators. Owns the description only; a platform
// backend builds the native menu from it, and menu/ decides the product's menu.
#pragma once

#include <string>
#include <vector>

namespace lumeric::host::platform {

// Standard actions the platform performs itself on the window or its web view.
enum class SystemAction {
  kCloseWindow,
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kSelectAll,
  kToggleFullScreen,
  kMinimize,
};

struct MenuItem {
  enum class Kind { kSystem, kCommand, kSeparator };
  Kind kind = Kind::kCommand;
  // An '&' before a letter or digit marks the keyboard access key; any other '&' is shown.
  std::string label;
  SystemAction action = SystemAction::kCloseWindow;  // kSystem only
  std::string id;                                    // kCommand only
  // "Ctrl+Z", "Alt+F4", or empty for none.
  std::string accelerator;
};

struct Menu {
  std::string label;
  std::vector<MenuItem> items;
};

using MenuBar = std::vector<Menu>;

}  // namespace lumeric::host::platform
