/*
 * Registers shell open, which checks an address and then passes it to the open_external callback.
 * The "path" argument must be a string that parses as an absolute URI with scheme http, https or
 * mailto. Anything else, and any failure status from open_external, comes back as a rejection.
 */
#include <boost/algorithm/string/predicate.hpp>
#include <boost/url/parse.hpp>
#include <utility>

#include "components/components.h"

namespace lumeric::host::components {

namespace {

// Web and mail addresses only: a page must not reach files or programs through the desktop's
// handlers (file:, custom schemes of other programs).
bool IsOpenableAddress(std::string_view address) {
  // Relative references and text that is not a URI fail to parse and are refused.
  const auto url = boost::urls::parse_absolute_uri(address);
  if (!url) return false;
  for (const char* scheme : {"http", "https", "mailto"}) {
    if (boost::algorithm::iequals(url->scheme(), scheme)) return true;
  }
  return false;
}

}  // namespace

void RegisterShellCommands(bridge::CommandRouter& router,
                           std::function<Status(const std::string&)> open_external) {
  router.Register("plugin:shell|open",
                  [open_external = std::move(open_external)](const bridge::CommandCall& call,
                                                             bridge::CommandReply reply) {
                    Result<std::string> address = bridge::StringArg(call.args, "path");
                    if (!address.ok()) return reply.Reject(address.error().message());
                    if (!IsOpenableAddress(*address)) {
                      return reply.Reject("only http, https and mailto addresses may be opened");
                    }
                    const Status opened = open_external(*address);
                    // The callback's status message goes to the page unchanged.
                    if (!opened.ok()) return reply.Reject(opened.message());
                    reply.Resolve(nullptr);
                  });
}

}  // namespace lumeric::host::components
