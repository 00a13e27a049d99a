/*
 * Registers the app's version and identifier commands. Each one answers with a string copied from
 * the config at registration, so later changes to the config are not seen.
 */
#include "components/components.h"

namespace lumeric::host::components {

void RegisterAppCommands(bridge::CommandRouter& router, const AppConfig& config) {
  router.Register("plugin:app|version", [version = config.version](const bridge::CommandCall&,
                                                                   bridge::CommandReply reply) {
    reply.Resolve(version.c_str());
  });
  router.Register(
      "plugin:app|identifier",
      [identifier = config.identifier](const bridge::CommandCall&, bridge::CommandReply reply) {
        reply.Resolve(identifier.c_str());
      });
}

}  // namespace lumeric::host::components
