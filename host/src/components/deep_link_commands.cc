#include <boost/json/array.hpp>
#include <utility>

#include "components/components.h"

namespace lumeric::host::components {

void RegisterDeepLinkCommands(bridge::CommandRouter& router, std::optional<std::string> current) {
  router.Register(
      "plugin:deep-link|get_current",
      [current = std::move(current)](const bridge::CommandCall&, bridge::CommandReply reply) {
        if (!current) return reply.Resolve(nullptr);
        reply.Resolve(boost::json::array{boost::json::string(*current)});
      });
}

}  // namespace lumeric::host::components
