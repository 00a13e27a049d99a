// The application menu (File, Edit, View, Window, Help) and what its own items mean: each Help
// item becomes a named event for the page. Owns the menu's content and the id-to-event table;
// the system items are performed by the platform, and events travel through the bridge.
#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/menu_model.h"

namespace lumeric::host::menu {

platform::MenuBar ProductMenu();

// The items the application performs itself rather than the page.
inline constexpr char kQuitItem[] = "quit";
inline constexpr char kZoomInItem[] = "zoom_in";
inline constexpr char kZoomOutItem[] = "zoom_out";
inline constexpr char kZoomResetItem[] = "zoom_reset";
inline constexpr char kAboutItem[] = "about";

struct MenuEvent {
  std::string name;
  boost::json::value payload;  // null for none
};

// The event for a click on the item `id`, or none for ids that are not the product's own.
std::optional<MenuEvent> EventForMenuItem(std::string_view id, const std::string& blog_url);

}  // namespace lumeric::host::menu
