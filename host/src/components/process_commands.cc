/*
 * Registers exit and restart, each answering the page before calling the callback that ends the
 * event loop.
 */
#include <utility>

#include "components/components.h"

namespace lumeric::host::components {

void RegisterProcessCommands(bridge::CommandRouter& router, std::function<void(int)> exit,
                             std::function<void()> restart) {
  router.Register("plugin:process|exit", [exit = std::move(exit)](const bridge::CommandCall& call,
                                                                  bridge::CommandReply reply) {
    int code = 0;
    // An absent code means 0. Any value that is not a JSON integer, 1.0 included, is refused
    // before anything runs, and values beyond int's range are narrowed by the cast.
    if (const boost::json::value* value = call.args.if_contains("code"); value != nullptr) {
      if (!value->is_int64()) return reply.Reject("invalid argument `code`: expected an integer");
      code = static_cast<int>(value->as_int64());
    }
    // The call is resolved first, so the answer is issued before exit runs.
    reply.Resolve(nullptr);
    exit(code);
  });
  router.Register(
      "plugin:process|restart",
      [restart = std::move(restart)](const bridge::CommandCall&, bridge::CommandReply reply) {
        reply.Resolve(nullptr);
        restart();
      });
}

}  // namespace lumeric::host::components
