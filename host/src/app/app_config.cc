#include "app/app_config.h"

#include "app/build_settings.h"

namespace lumeric::host {

AppConfig ProductConfig() {
  return AppConfig{
      .product_name = "Lumeric",
      .version = "1.88.2",
      .identifier = build_settings::kIdentifier,
      .window = {.label = "main",
                 .title = "Lumeric",
                 .width = 1200,
                 .height = 800,
                 .min_width = 800,
                 .min_height = 600,
                 .icon = "",  // the client's icon, read from its files at start
                 // The client's page background, light and dark.
                 .background = "#ffffff",
                 .dark_background = "#0c0a09"},
      .scheme = "app",
      .host_name = "localhost",
      .deep_link_schemes = {"lumeric"},
      .blog_url = build_settings::kBlogUrl,
      .updater = {.endpoints = {build_settings::kUpdaterEndpoint},
                  .public_key = build_settings::kUpdaterPublicKey,
                  .installer_kind = build_settings::kInstallerKind,
                  .ca_file = ""},
  };
}

}  // namespace lumeric::host
