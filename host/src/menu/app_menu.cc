/*
 * Builds the product's menu bar and maps the ids of its command items to page events. System items
 * carry an action that the platform performs itself, while command items carry an id.
 * EventForMenuItem turns the Help ids into events with payloads. Ids it does not list, such as the
 * quit, zoom, about and any unknown ids, give no event.
 */
#include "menu/app_menu.h"

namespace lumeric::host::menu {

namespace {

using platform::MenuItem;
using platform::SystemAction;

// `accelerator` is the shortcut text handed to the platform, for example "Ctrl+Z".
MenuItem System(std::string label, SystemAction action, std::string accelerator) {
  MenuItem item;
  item.kind = MenuItem::Kind::kSystem;
  item.label = std::move(label);
  item.action = action;
  item.accelerator = std::move(accelerator);
  return item;
}

// The Help items pass no accelerator, so they keep the empty default and have no shortcut.
MenuItem Command(std::string label, std::string id, std::string accelerator = "") {
  MenuItem item;
  item.kind = MenuItem::Kind::kCommand;
  item.label = std::move(label);
  item.id = std::move(id);
  item.accelerator = std::move(accelerator);
  return item;
}

MenuItem Separator() {
  MenuItem item;
  item.kind = MenuItem::Kind::kSeparator;
  return item;
}

}  // namespace

// The menus' own access keys make the bar reachable from the keyboard (Alt+H opens Help).
platform::MenuBar ProductMenu() {
  // An `&` before a letter marks that letter as the access key, as in "Cu&t" or "&Quit".
  return {
      {"&File",
       {System("Close", SystemAction::kCloseWindow, "Alt+F4"),
        Command("&Quit", kQuitItem, "Ctrl+Q")}},
      {"&Edit",
       {System("Undo", SystemAction::kUndo, "Ctrl+Z"),
        System("Redo", SystemAction::kRedo, "Ctrl+Y"), Separator(),
        System("Cu&t", SystemAction::kCut, "Ctrl+X"),
        System("&Copy", SystemAction::kCopy, "Ctrl+C"),
        System("&Paste", SystemAction::kPaste, "Ctrl+V"),
        System("Select &All", SystemAction::kSelectAll, "Ctrl+A")}},
      {"&View",
       {System("Toggle Full Screen", SystemAction::kToggleFullScreen, "F11"), Separator(),
        Command("Zoom &In", kZoomInItem, "Ctrl+="), Command("Zoom &Out", kZoomOutItem, "Ctrl+-"),
        Command("&Actual Size", kZoomResetItem, "Ctrl+0")}},
      {"&Window", {System("&Minimize", SystemAction::kMinimize, "Ctrl+M")}},
      {"&Help",
       {Command("Contact Support & Feedback...", "open_support"),
        Command("Report an Issue / Bug...", "report_bug"),
        Command("Request a Feature...", "request_feature"), Separator(),
        Command("Lumeric Guides & Blog", "open_docs"), Separator(),
        Command("Check for Updates...", "check_for_updates_help"), Separator(),
        Command("&About Lumeric", kAboutItem)}},
  };
}

std::optional<MenuEvent> EventForMenuItem(std::string_view id, const std::string& blog_url) {
  // The docs item opens the given `blog_url`. The three support items share one event,
  // `open-support`, and differ only by their topic payload.
  if (id == "open_docs") return MenuEvent{"open-external-url", boost::json::string(blog_url)};
  if (id == "report_bug") return MenuEvent{"open-support", "bug"};
  if (id == "open_support") return MenuEvent{"open-support", "general"};
  if (id == "request_feature") return MenuEvent{"open-support", "feature"};
  if (id == "check_for_updates_help") return MenuEvent{"check-for-updates", nullptr};
  return std::nullopt;
}

}  // namespace lumeric::host::menu
