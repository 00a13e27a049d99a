/*
 * Table tests for the two string conversions used when building native menus; no widget is
 * created.
 */
#include "platform/webkitgtk/gtk_menu_bar.h"

#include <gtest/gtest.h>

namespace lumeric::host::platform {
namespace {

TEST(GtkMenuBarTest, AccessKeysBecomeMnemonicsAndOtherAmpersandsStay) {
  struct Case {
    const char* label;
    const char* expected;
  };
  // "Trailing &" has nothing after its '&', so the '&' stays literal.
  const Case cases[] = {
      {"Cu&t", "Cu_t"},
      {"Select &All", "Select _All"},
      {"&Help", "_Help"},
      {"Contact Support & Feedback...", "Contact Support & Feedback..."},
      {"Lumeric Guides & Blog", "Lumeric Guides & Blog"},
      {"Trailing &", "Trailing &"},
      {"snake_case", "snake__case"},
      {"Undo", "Undo"},
  };
  for (const Case& c : cases) EXPECT_EQ(GtkMnemonicLabel(c.label), c.expected) << c.label;
}

TEST(GtkMenuBarTest, AcceleratorsInGtkNotation) {
  struct Case {
    const char* accelerator;
    const char* expected;
  };
  // Empty input gives empty output, which BuildItem treats as no accelerator, and a bare "M" with
  // no modifier is only lowercased.
  const Case cases[] = {
      {"Ctrl+Z", "<Control>z"},
      {"Alt+F4", "<Alt>F4"},
      {"Ctrl+Shift+Z", "<Control><Shift>z"},
      {"Ctrl++", "<Control>+"},
      {"Ctrl+=", "<Control>equal"},
      {"Ctrl+-", "<Control>minus"},
      {"", ""},
      {"M", "m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GtkAcceleratorName(c.accelerator), c.expected) << c.accelerator;
}

}  // namespace
}  // namespace lumeric::host::platform
