/*
 * Checks and routes page calls: Dispatch refuses calls the permission table denies, then unknown
 * names, then arguments that are not a JSON object, and hands the rest to the registered handler
 * with a one-shot CommandReply; StringArg and HandleArg read typed arguments out of a call.
 */
#include "bridge/command_router.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <utility>

namespace lumeric::host::bridge {

CommandReply::CommandReply(std::unique_ptr<platform::Reply> reply) : reply_(std::move(reply)) {}

void CommandReply::Resolve(const boost::json::value& result) {
  // reply_ is released after the first answer, so a second Resolve or Reject finds it null and
  // does nothing.
  if (reply_ == nullptr) return;
  reply_->Resolve(boost::json::serialize(result));
  reply_.reset();
}

void CommandReply::Reject(const std::string& message) {
  if (reply_ == nullptr) return;
  reply_->Reject(message);
  reply_.reset();
}

CommandRouter::CommandRouter(PermissionTable permissions) : permissions_(std::move(permissions)) {}

void CommandRouter::Register(std::string wire_name, CommandHandler handler) {
  // Registering a wire name again replaces its earlier handler.
  handlers_.insert_or_assign(std::move(wire_name), std::move(handler));
}

void CommandRouter::Dispatch(std::string_view window_label, platform::PageMessage message,
                             std::unique_ptr<platform::Reply> reply) const {
  CommandReply answer(std::move(reply));
  // Permission comes before lookup, so an ungranted page calling an unknown name is told "not
  // allowed", not "not implemented".
  if (!permissions_.Allows(message.command, window_label, message.page_url)) {
    answer.Reject(message.command + " not allowed: the command is not granted to this page");
    return;
  }
  const auto handler = handlers_.find(message.command);
  if (handler == handlers_.end()) {
    answer.Reject(message.command + " not implemented by this host");
    return;
  }
  boost::system::error_code error;
  boost::json::value args = boost::json::parse(message.args_json, error);
  // JSON null counts as no arguments and becomes an empty object; any other non-object, such as an
  // array or a number, is refused.
  if (!error && args.is_null()) args = boost::json::object();
  if (error || !args.is_object()) {
    answer.Reject("invalid arguments for " + message.command + ": expected a JSON object");
    return;
  }
  CommandCall call{.command = std::move(message.command),
                   .window_label = std::string(window_label),
                   .args = std::move(args.as_object())};
  handler->second(call, std::move(answer));
}

Result<std::string> StringArg(const boost::json::object& args, std::string_view name) {
  const boost::json::value* value = args.if_contains(name);
  // A missing name and a value of another type, such as a number, get the same error.
  if (value == nullptr || !value->is_string()) {
    return Status(StatusCode::kInvalidArgument,
                  "invalid argument `" + std::string(name) + "`: expected a string");
  }
  return std::string(value->as_string());
}

Result<uint64_t> HandleArg(const boost::json::object& args, std::string_view name) {
  const boost::json::value* value = args.if_contains(name);
  // JavaScript numbers arrive as doubles when the page computed them.
  if (value != nullptr) {
    if (value->is_uint64()) return value->as_uint64();
    if (value->is_int64() && value->as_int64() >= 0)
      return static_cast<uint64_t>(value->as_int64());
    if (value->is_double()) {
      const double number = value->as_double();
      // 2^53 is where doubles stop holding every integer, so 3.0 gives 3 while 2.5 and 1e16 are
      // refused.
      if (number >= 0 && number < 9007199254740992.0 && std::floor(number) == number) {
        return static_cast<uint64_t>(number);
      }
    }
  }
  return Status(StatusCode::kInvalidArgument,
                "invalid argument `" + std::string(name) + "`: expected a non-negative integer");
}

}  // namespace lumeric::host::bridge
