/*
 * Turns the menu model into GTK widgets. Each Menu becomes a top-level item with a submenu, and
 * each MenuItem becomes a widget whose label is converted to GTK mnemonic form. Its accelerator is
 * converted to GTK's key-name syntax and registered in the shared accelerator group. Each widget
 * carries a heap-allocated ItemBinding holding a copy of its model item and the callback, and GTK
 * frees it together with the signal handler.
 */
#include "platform/webkitgtk/gtk_menu_bar.h"

#include <cctype>
#include <memory>
#include <utility>

namespace lumeric::host::platform {

namespace {

// Lives as long as its menu item: GTK frees it when the item goes.
struct ItemBinding {
  // A copy, so the callback still gets the item after the caller's MenuBar is gone.
  MenuItem item;
  std::function<void(const MenuItem&)> on_activate;
};

void OnItemActivated(GtkMenuItem*, gpointer data) {
  const auto* binding = static_cast<const ItemBinding*>(data);
  binding->on_activate(binding->item);
}

// Takes ownership only so that the binding is deleted when GTK drops the handler.
void FreeBinding(gpointer data, GClosure*) {
  std::unique_ptr<ItemBinding> owned(static_cast<ItemBinding*>(data));
}

GtkWidget* BuildItem(const MenuItem& item, GtkAccelGroup* accelerators,
                     const std::function<void(const MenuItem&)>& on_activate) {
  // Separators get no accelerator and no binding, so they never call on_activate.
  if (item.kind == MenuItem::Kind::kSeparator) return gtk_separator_menu_item_new();
  GtkWidget* widget = gtk_menu_item_new_with_mnemonic(GtkMnemonicLabel(item.label).c_str());
  if (const std::string name = GtkAcceleratorName(item.accelerator); !name.empty()) {
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accelerator_parse(name.c_str(), &key, &modifiers);
    // gtk_accelerator_parse leaves key at 0 for a name it cannot read, and such an item stays
    // without a shortcut.
    if (key != 0) {
      gtk_widget_add_accelerator(widget, "activate", accelerators, key, modifiers,
                                 GTK_ACCEL_VISIBLE);
    }
  }
  // Released to GTK and reclaimed by FreeBinding. System items are bound as well, so the callback
  // decides what each kind does.
  auto binding = std::make_unique<ItemBinding>(ItemBinding{item, on_activate});
  g_signal_connect_data(widget, "activate", G_CALLBACK(OnItemActivated), binding.release(),
                        FreeBinding, GConnectFlags{});
  return widget;
}

}  // namespace

std::string GtkMnemonicLabel(std::string_view label) {
  std::string result;
  for (size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    // An '&' followed by a letter or digit becomes '_', so "Cu&t" gives "Cu_t", while "Support &
    // Feedback" keeps its '&' because a space follows it.
    const bool marks_key = c == '&' && i + 1 < label.size() &&
                           std::isalnum(static_cast<unsigned char>(label[i + 1])) != 0;
    if (marks_key) {
      result += '_';
    } else if (c == '_') {
      result += "__";
    } else {
      result += c;
    }
  }
  return result;
}

std::string GtkAcceleratorName(std::string_view accelerator) {
  std::string result;
  while (!accelerator.empty()) {
    const size_t plus = accelerator.find('+');
    // A trailing "+" is the plus key itself ("Ctrl++").
    const bool last = plus == std::string_view::npos || plus + 1 == accelerator.size();
    const std::string_view part = last ? accelerator : accelerator.substr(0, plus);
    if (last) {
      // GTK names these keys "equal" and "minus"; any other single character is lowercased, so "Z"
      // gives "z".
      if (part == "=") {
        result += "equal";
      } else if (part == "-") {
        result += "minus";
      } else if (part.size() == 1) {
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
      } else {
        result += part;  // a named key: "F4", "Delete"
      }
      break;
    }
    // Modifier names other than these four are dropped silently, so "Meta+K" yields just "k".
    if (part == "Ctrl") {
      result += "<Control>";
    } else if (part == "Shift") {
      result += "<Shift>";
    } else if (part == "Alt") {
      result += "<Alt>";
    } else if (part == "Super") {
      result += "<Super>";
    }
    accelerator.remove_prefix(plus + 1);
  }
  return result;
}

GtkWidget* BuildMenuBar(const MenuBar& menu, GtkAccelGroup* accelerators,
                        std::function<void(const MenuItem&)> on_activate) {
  // Every submenu and item registers its shortcuts in the one `accelerators` group passed in.
  GtkWidget* bar = gtk_menu_bar_new();
  for (const Menu& submenu_model : menu) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(GtkMnemonicLabel(submenu_model.label).c_str());
    GtkWidget* submenu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
    for (const MenuItem& item : submenu_model.items) {
      gtk_menu_shell_append(GTK_MENU_SHELL(submenu), BuildItem(item, accelerators, on_activate));
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), submenu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

}  // namespace lumeric::host::platform
