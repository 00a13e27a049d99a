/*
 * Registers recovery_token, which asks the in-process backend for a one-time token for the given
 * email. With a null backend every call is refused before the arguments are read. A backend error
 * becomes a rejection, no token becomes null, and a token is answered as a JSON string.
 */
#include <utility>

#include "components/components.h"

namespace lumeric::host::components {

void RegisterLocalAccountCommands(bridge::CommandRouter& router, Backend* local_backend) {
  router.Register("plugin:local-account|recovery_token",
                  [local_backend](const bridge::CommandCall& call, bridge::CommandReply reply) {
                    if (local_backend == nullptr) {
                      return reply.Reject("not available: the accounts are on a server");
                    }
                    Result<std::string> email = bridge::StringArg(call.args, "email");
                    if (!email.ok()) return reply.Reject(email.error().message());
                    Result<std::optional<std::string>> token =
                        local_backend->RecoveryTokenHere(*email);
                    if (!token.ok()) return reply.Reject(token.error().message());
                    if (!*token) return reply.Resolve(nullptr);
                    reply.Resolve(boost::json::string(**token));
                  });
}

}  // namespace lumeric::host::components
