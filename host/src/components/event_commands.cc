/*
 * Maps the page's event commands onto the event hub. listen and unlisten read their name and id
 * arguments and forward them, and emit and emit_to pass a payload to Emit. Argument errors and hub
 * errors go back as rejections carrying the message of the failed Result.
 */
#include <utility>

#include "components/components.h"

namespace lumeric::host::components {

void RegisterEventCommands(bridge::CommandRouter& router, bridge::EventHub& events) {
  router.Register("plugin:event|listen",
                  [&events](const bridge::CommandCall& call, bridge::CommandReply reply) {
                    // Both arguments are read before either is checked, and an error in "event" is
                    // reported ahead of one in "handler".
                    Result<std::string> event = bridge::StringArg(call.args, "event");
                    Result<uint64_t> handler = bridge::HandleArg(call.args, "handler");
                    if (!event.ok()) return reply.Reject(event.error().message());
                    if (!handler.ok()) return reply.Reject(handler.error().message());
                    Result<uint64_t> id = events.Listen(*event, *handler);
                    if (!id.ok()) return reply.Reject(id.error().message());
                    // The answer is the event id, which the page passes back as "eventId" to
                    // unlisten.
                    reply.Resolve(*id);
                  });

  router.Register("plugin:event|unlisten",
                  [&events](const bridge::CommandCall& call, bridge::CommandReply reply) {
                    Result<std::string> event = bridge::StringArg(call.args, "event");
                    Result<uint64_t> id = bridge::HandleArg(call.args, "eventId");
                    if (!event.ok()) return reply.Reject(event.error().message());
                    if (!id.ok()) return reply.Reject(id.error().message());
                    events.Unlisten(*event, *id);
                    // The call resolves even when the id was unknown, since the hub does not
                    // report that case.
                    reply.Resolve(nullptr);
                  });

  // The application has one window, so every target is that window.
  const auto emit = [&events](const bridge::CommandCall& call, bridge::CommandReply reply) {
    Result<std::string> event = bridge::StringArg(call.args, "event");
    if (!event.ok()) return reply.Reject(event.error().message());
    // An absent payload is emitted as JSON null; emit_to reads no target argument.
    const boost::json::value* payload = call.args.if_contains("payload");
    events.Emit(*event, payload == nullptr ? boost::json::value() : *payload);
    reply.Resolve(nullptr);
  };
  router.Register("plugin:event|emit", emit);
  router.Register("plugin:event|emit_to", emit);
}

}  // namespace lumeric::host::components
