// Builds a GtkMenuBar from the menu model: labels with access keys, accelerators and one
// activation callback per item. Owns only the native widgets it returns (through GTK's own
// ownership); what an item does is the caller's business.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/menu_model.h"

namespace lumeric::host::platform {

// The label in GTK's mnemonic form: "Cu&t" -> "Cu_t", "Support & Feedback" keeps its '&', and a
// literal '_' is doubled.
std::string GtkMnemonicLabel(std::string_view label);

// "Ctrl+Shift+Z" -> "<Control><Shift>z"; empty when there is no accelerator.
std::string GtkAcceleratorName(std::string_view accelerator);

// A new menu bar whose items call `on_activate` with themselves; accelerators go to `accelerators`.
GtkWidget* BuildMenuBar(const MenuBar& menu, GtkAccelGroup* accelerators,
                        std::function<void(const MenuItem&)> on_activate);

}  // namespace lumeric::host::platform
