#include "bridge/permission_table.h"

#include <gtest/gtest.h>

namespace lumeric::host::bridge {
namespace {

TEST(PermissionTableTest, ProductTable) {
  const PermissionTable table = ProductPermissions("main", "app://localhost");
  struct Case {
    const char* name;
    const char* command;
    const char* window;
    const char* page;
    bool allowed;
  };
  const Case cases[] = {
      {"listen", "plugin:event|listen", "main", "app://localhost/index.html", true},
      {"updater check", "plugin:updater|check", "main", "app://localhost/app/books", true},
      {"restart", "plugin:process|restart", "main", "app://localhost/", true},
      {"deep link", "plugin:deep-link|get_current", "main", "app://localhost/", true},
      {"window query", "plugin:window|inner_size", "main", "app://localhost/", true},
      {"toggle maximize", "plugin:window|internal_toggle_maximize", "main", "app://localhost/",
       true},
      {"unimplemented but granted", "plugin:tray|set_title", "main", "app://localhost/", true},
      {"window setter", "plugin:window|set_title", "main", "app://localhost/", false},
      {"window resize", "plugin:window|set_size", "main", "app://localhost/", false},
      {"file system", "plugin:fs|read_file", "main", "app://localhost/", false},
      {"shell open", "plugin:shell|open", "main", "app://localhost/", true},
      {"shell execute", "plugin:shell|execute", "main", "app://localhost/", false},
      {"no component", "version", "main", "app://localhost/", false},
      {"other window", "plugin:event|listen", "second", "app://localhost/", false},
      {"other origin", "plugin:event|listen", "main", "https://example.com/", false},
      {"origin prefix", "plugin:event|listen", "main", "app://localhost.example/", false},
      {"blank page", "plugin:event|listen", "main", "about:blank", false},
  };
  // Each failure message carries the case's name, which identifies the failing row.
  for (const Case& c : cases) {
    EXPECT_EQ(table.Allows(c.command, c.window, c.page), c.allowed) << c.name;
  }
}

}  // namespace
}  // namespace lumeric::host::bridge
