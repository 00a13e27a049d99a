// The one table of native commands the page can reach: each wire name bound to its handler, every
// call checked against the permission table before anything runs. Owns dispatch and the error
// answers for refused, unknown and malformed calls; the commands themselves live in components/.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/permission_table.h"
#include "common/status.h"
#include "platform/engine.h"

namespace lumeric::host::bridge {

// The answer to one call, given once (later answers are ignored). Dropping it unanswered rejects.
class CommandReply {
 public:
  explicit CommandReply(std::unique_ptr<platform::Reply> reply);

  void Resolve(const boost::json::value& result);
  void Reject(const std::string& message);

 private:
  std::unique_ptr<platform::Reply> reply_;
};

struct CommandCall {
  std::string command;  // its wire name
  std::string window_label;
  boost::json::object args;
};

// Runs on the main thread. May keep the reply and answer later (from the main thread).
using CommandHandler = std::function<void(const CommandCall& call, CommandReply reply)>;

class CommandRouter {
 public:
  explicit CommandRouter(PermissionTable permissions);

  void Register(std::string wire_name, CommandHandler handler);

  // Answers the call: rejected with "<command> not allowed ..." when the table refuses it,
  // "<command> not implemented ..." when no handler has the name, "invalid arguments ..." when
  // the arguments are not a JSON object; otherwise whatever the handler answers.
  void Dispatch(std::string_view window_label, platform::PageMessage message,
                std::unique_ptr<platform::Reply> reply) const;

 private:
  PermissionTable permissions_;
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

// Reading named arguments. Errors: kInvalidArgument naming the argument.
Result<std::string> StringArg(const boost::json::object& args, std::string_view name);
Result<uint64_t> HandleArg(const boost::json::object& args, std::string_view name);

}  // namespace lumeric::host::bridge
