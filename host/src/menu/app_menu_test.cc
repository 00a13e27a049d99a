/*
 * Checks the product's menu bar against its expected shape, and checks how menu item ids map to
 * page events. Describe flattens each menu into one string per item, so a whole menu can be
 * compared in a single ElementsAre assertion. The first test walks the five menus in order. The
 * second runs a table of ids through EventForMenuItem with a fixed blog address.
 */
#include "menu/app_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumeric::host::menu {
namespace {

using platform::MenuItem;
using platform::SystemAction;

// "label|accelerator" per system item, "label|id" per command ("label|id|accelerator" with one),
// "----" for separators.
std::vector<std::string> Describe(const platform::Menu& menu) {
  std::vector<std::string> lines;
  for (const MenuItem& item : menu.items) {
    if (item.kind == MenuItem::Kind::kSeparator) {
      lines.push_back("----");
    } else {
      // System items put their accelerator in the second field and command items put their id
      // there, so "Close|Alt+F4" is a system item while "&Quit|quit|Ctrl+Q" is the command quit
      // with its shortcut.
      const bool command = item.kind == MenuItem::Kind::kCommand;
      std::string line = item.label + "|" + (command ? item.id : item.accelerator);
      if (command && !item.accelerator.empty()) line += "|" + item.accelerator;
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(AppMenuTest, MenusInOrderWithTheirItems) {
  const platform::MenuBar bar = ProductMenu();
  // ASSERT rather than EXPECT, because the lines below index bar[0] to bar[4] and must not run if
  // the count is wrong.
  ASSERT_EQ(bar.size(), 5u);
  EXPECT_EQ(bar[0].label, "&File");
  EXPECT_THAT(Describe(bar[0]), ::testing::ElementsAre("Close|Alt+F4", "&Quit|quit|Ctrl+Q"));
  EXPECT_EQ(bar[1].label, "&Edit");
  EXPECT_THAT(Describe(bar[1]),
              ::testing::ElementsAre("Undo|Ctrl+Z", "Redo|Ctrl+Y", "----", "Cu&t|Ctrl+X",
                                     "&Copy|Ctrl+C", "&Paste|Ctrl+V", "Select &All|Ctrl+A"));
  // Only the items of the View and Window menus are checked here, not their labels.
  EXPECT_THAT(Describe(bar[2]),
              ::testing::ElementsAre("Toggle Full Screen|F11", "----", "Zoom &In|zoom_in|Ctrl+=",
                                     "Zoom &Out|zoom_out|Ctrl+-", "&Actual Size|zoom_reset|Ctrl+0"));
  EXPECT_THAT(Describe(bar[3]), ::testing::ElementsAre("&Minimize|Ctrl+M"));
  EXPECT_EQ(bar[4].label, "&Help");
  EXPECT_THAT(Describe(bar[4]),
              ::testing::ElementsAre("Contact Support & Feedback...|open_support",
                                     "Report an Issue / Bug...|report_bug",
                                     "Request a Feature...|request_feature", "----",
                                     "Lumeric Guides & Blog|open_docs", "----",
                                     "Check for Updates...|check_for_updates_help", "----",
                                     "&About Lumeric|about"));
  // Describe leaves out the action, so these two lines check that the first Edit item and the
  // first View item carry the right platform action and not just the right label.
  EXPECT_EQ(bar[1].items[0].action, SystemAction::kUndo);
  EXPECT_EQ(bar[2].items[0].action, SystemAction::kToggleFullScreen);
}

TEST(AppMenuTest, HelpItemsBecomeEvents) {
  struct Case {
    const char* id;
    std::optional<std::string> event;
    boost::json::value payload;
  };
  // Ids that are not the product's own, such as the system item "close" or an empty string, must
  // give no event, and payload nullptr stands for an event without one. The open_docs row expects
  // the address passed as the second argument, so that payload follows the argument rather than a
  // fixed value.
  const Case cases[] = {
      {"open_docs", "open-external-url", "https://blog.example/"},
      {"report_bug", "open-support", "bug"},
      {"open_support", "open-support", "general"},
      {"request_feature", "open-support", "feature"},
      {"check_for_updates_help", "check-for-updates", nullptr},
      {"close", std::nullopt, nullptr},
      {"", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<MenuEvent> event = EventForMenuItem(c.id, "https://blog.example/");
    // Presence is compared first, so the dereference of c.event below runs only when both sides
    // have a value; the streamed id names the failing row.
    ASSERT_EQ(event.has_value(), c.event.has_value()) << c.id;
    if (!event) continue;
    EXPECT_EQ(event->name, *c.event) << c.id;
    EXPECT_EQ(event->payload, c.payload) << c.id;
  }
}

}  // namespace
}  // namespace lumeric::host::menu
