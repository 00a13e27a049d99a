#include "bridge/command_router.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/fake/fake_engine.h"

namespace lumeric::host::bridge {
namespace {

using platform::FakeAnswer;
using platform::FakeReply;

class CommandRouterTest : public ::testing::Test {
 protected:
  CommandRouterTest()
      : router_(PermissionTable(
            "main", "app://localhost",
            {"plugin:app|version", "plugin:event|listen", "plugin:tray|set_title"})) {
    // Records the parsed arguments so a test can see what the handler was given.
    router_.Register("plugin:app|version", [this](const CommandCall& call, CommandReply reply) {
      ++runs_;
      last_args_ = call.args;
      reply.Resolve("1.88.2");
    });
    // Registered but not granted: the table wins.
    router_.Register("plugin:window|set_title", [this](const CommandCall&, CommandReply reply) {
      ++runs_;
      reply.Resolve(nullptr);
    });
  }

  FakeAnswer Call(const std::string& command, const std::string& args,
                  const std::string& page = "app://localhost/index.html") {
    // The slot is shared with the FakeReply; the check below requires an answer to be there as
    // soon as Dispatch returns, and value_or turns a missing answer into an empty FakeAnswer
    // instead of throwing.
    auto slot = std::make_shared<std::optional<FakeAnswer>>();
    router_.Dispatch("main", {command, args, page}, std::make_unique<FakeReply>(slot));
    EXPECT_TRUE(slot->has_value()) << command;
    return slot->value_or(FakeAnswer{});
  }

  CommandRouter router_;
  int runs_ = 0;
  boost::json::object last_args_;
};

TEST_F(CommandRouterTest, AnswersAGrantedCommandWithItsJson) {
  const FakeAnswer answer = Call("plugin:app|version", R"({"x":1})");
  EXPECT_TRUE(answer.resolved);
  EXPECT_EQ(answer.value, "\"1.88.2\"");
  // The handler receives the arguments already parsed: the text {"x":1} arrives as the object
  // {{"x", 1}}.
  EXPECT_EQ(last_args_, (boost::json::object{{"x", 1}}));
  // No arguments at all reads as an empty object.
  EXPECT_TRUE(Call("plugin:app|version", "null").resolved);
  EXPECT_TRUE(last_args_.empty());
}

TEST_F(CommandRouterTest, RejectsBeforeAnythingRuns) {
  struct Case {
    const char* name;
    const char* command;
    const char* args;
    const char* page;
    const char* message;
  };
  const Case cases[] = {
      {"not granted", "plugin:window|set_title", "{}", "app://localhost/",
       "plugin:window|set_title not allowed: the command is not granted to this page"},
      {"unknown", "plugin:nothing|here", "{}", "app://localhost/",
       "plugin:nothing|here not allowed: the command is not granted to this page"},
      {"granted, not implemented", "plugin:tray|set_title", "{}", "app://localhost/",
       "plugin:tray|set_title not implemented by this host"},
      {"foreign page", "plugin:app|version", "{}", "https://example.com/",
       "plugin:app|version not allowed: the command is not granted to this page"},
      {"arguments not an object", "plugin:app|version", "[1]", "app://localhost/",
       "invalid arguments for plugin:app|version: expected a JSON object"},
  };
  for (const Case& c : cases) {
    const FakeAnswer answer = Call(c.command, c.args, c.page);
    EXPECT_FALSE(answer.resolved) << c.name;
    EXPECT_EQ(answer.value, c.message) << c.name;
  }
  // Zero runs proves that no case reached a handler, the registered window set_title included.
  EXPECT_EQ(runs_, 0);
}

TEST(CommandArgsTest, HandlesAreNonNegativeIntegers) {
  const boost::json::object args{{"int", 5},       {"double", 6.0}, {"fraction", 1.5},
                                 {"negative", -1}, {"text", "7"},   {"huge", 1e300}};
  EXPECT_EQ(HandleArg(args, "int").value(), 5u);
  EXPECT_EQ(HandleArg(args, "double").value(), 6u);
  // Handles are accepted only as whole non-negative numbers, even when stored as a double (6.0
  // gives 6). A fraction, a negative, a string, a value as large as 1e300 and an absent key all
  // fail with kInvalidArgument.
  for (const char* name : {"fraction", "negative", "text", "huge", "missing"}) {
    EXPECT_EQ(HandleArg(args, name).error().code(), StatusCode::kInvalidArgument) << name;
  }
  // StringArg does not convert: the string "7" comes back as is, and the integer 5 is refused.
  EXPECT_EQ(StringArg(args, "text").value(), "7");
  EXPECT_FALSE(StringArg(args, "int").ok());
}

}  // namespace
}  // namespace lumeric::host::bridge
