/*
 * Checks three start-up pieces on their own: how launch arguments split into the host's own
 * options and the rest, that a configuration failing to build ends the run with the fatal status
 * and one exact stderr line, and that the worker thread really gets the large stack it asks for.
 */
#include "app/startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/large_stack_thread.h"

namespace lumeric::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(LaunchArgumentsTest, AutomationIsTheHostsOwnOptionTheRestIsForDeepLinks) {
  const LaunchArguments plain = ParseLaunchArguments({"lumeric://x/app"});
  EXPECT_FALSE(plain.automation);
  EXPECT_THAT(plain.rest, ElementsAre("lumeric://x/app"));
  EXPECT_THAT(plain.host_options, IsEmpty());

  const LaunchArguments automated = ParseLaunchArguments({"--automation", "lumeric://x/app"});
  EXPECT_TRUE(automated.automation);
  EXPECT_THAT(automated.rest, ElementsAre("lumeric://x/app"));
  EXPECT_THAT(automated.host_options, ElementsAre("--automation"));
}

TEST(RunHostTest, AConfigurationThatFailsToBuildEndsWithStatus101BeforeAnyWindow) {
  AppConfig broken = ProductConfig();
  broken.identifier = "com.lumeric.app";  // not ending in .desktop
  char program[] = "lumeric";
  char* argv[] = {program, nullptr};
  ::testing::internal::CaptureStderr();
  // The configuration maker returns the broken copy, so the run stops while building it; the
  // captured stderr must match exactly, trailing newline included.
  const int status = RunHost(1, argv, [&] { return broken; });
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, kFatalExitStatus);
  EXPECT_EQ(written,
            "lumeric: the generated context failed during creation: the identifier must end in "
            ".desktop\n");
}

TEST(LargeStackThreadTest, RunsTheWorkOnAThreadWithTheRequestedStack) {
  size_t stack_size = 0;
  const Status ran = RunOnThreadWithStack(kStartupStackBytes, [&] {
    pthread_attr_t attributes;
    // pthread_getattr_np, a GNU extension, reports the calling thread's own attributes, so the
    // size read is the worker's stack; the check is at-least because the reported size need only
    // cover the request.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
  });
  ASSERT_TRUE(ran.ok());
  EXPECT_GE(stack_size, kStartupStackBytes);
}

}  // namespace
}  // namespace lumeric::host
