/*
 * Runs ClaimOrHandOver and PrimaryInstance end to end in a fresh temporary folder for each test.
 * The first claim becomes the primary. Later claims in the same folder then either hand their
 * arguments over, wait for a primary that has not begun serving, take over once the primary is
 * destroyed, or fail with kUnavailable when nothing answers. The fixture records each hand-over
 * under a mutex so the test thread can read them through Launches().
 */
#include "single_instance/single_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace lumeric::host::single_instance {
namespace {

using ::testing::ElementsAre;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep separate test processes and separate tests from
    // sharing one lock or socket; remove_all clears anything already at that path.
    folder_ = std::filesystem::temp_directory_path() /
              ("lumeric-instance-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Claims with no arguments; in an empty folder this makes the caller the primary, and EXPECT
  // rather than ASSERT lets the test carry on to report more.
  std::unique_ptr<PrimaryInstance> Primary() {
    Result<Claim> claim = ClaimOrHandOver(folder_, {});
    EXPECT_TRUE(claim.ok());
    EXPECT_NE(claim->primary, nullptr);
    return std::move(claim->primary);
  }

  // Serves on the acceptor's own thread, recording what each launch handed over.
  void Serve(PrimaryInstance& primary) {
    // The post function runs each task at once, so on_launch runs on the acceptor thread rather
    // than on a main loop, which is why mutex_ guards launches_ against the test thread.
    primary.Serve([](std::function<void()> task) { task(); },
                  [this](std::vector<std::string> arguments) {
                    const std::lock_guard lock(mutex_);
                    launches_.push_back(std::move(arguments));
                  });
  }

  // Returns a copy taken under the lock, so the caller compares it without racing the acceptor.
  std::vector<std::vector<std::string>> Launches() {
    const std::lock_guard lock(mutex_);
    return launches_;
  }

  std::filesystem::path folder_;
  std::mutex mutex_;
  std::vector<std::vector<std::string>> launches_;
};

TEST_F(SingleInstanceTest, LaterLaunchesHandTheirArgumentsToTheFirstAndEnd) {
  std::unique_ptr<PrimaryInstance> primary = Primary();
  Serve(*primary);
  // Covers a link with a fragment, no arguments at all, and an empty argument; each argument
  // travels NUL-terminated, so the empty one survives as its own entry.
  const std::vector<std::vector<std::string>> launches = {
      {"lumeric://open/app/books#access_token=a"}, {}, {"one", "two with space", ""}};
  for (const auto& arguments : launches) {
    Result<Claim> claim = ClaimOrHandOver(folder_, arguments);
    ASSERT_TRUE(claim.ok()) << claim.error().message();
    EXPECT_EQ(claim->primary, nullptr);
  }
  // Each claim returns only after the primary answered, and the primary answers after on_launch
  // ran, so all three are recorded by now and in order.
  EXPECT_EQ(Launches(), launches);
}

TEST_F(SingleInstanceTest, ALaunchWaitingForAProgramStillStartingIsAnsweredOnceItServes) {
  std::unique_ptr<PrimaryInstance> primary = Primary();
  auto waiting = std::async(std::launch::async,
                            [this] { return ClaimOrHandOver(folder_, {"lumeric://x/app"}); });
  // Before Serve nobody accepts the queued connection, so the hand-over waits for an answer
  // (answer_within defaults to 30 s) and the future is still pending after 300 ms.
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  Serve(*primary);
  Result<Claim> claim = waiting.get();
  ASSERT_TRUE(claim.ok());
  EXPECT_EQ(claim->primary, nullptr);
  EXPECT_THAT(Launches(), ElementsAre(ElementsAre("lumeric://x/app")));
}

TEST_F(SingleInstanceTest, AfterTheFirstEndsTheNextLaunchBecomesTheProgram) {
  std::unique_ptr<PrimaryInstance> primary = Primary();
  // Never served: this launch waits until the first program ends, then takes over.
  auto waiting = std::async(std::launch::async, [this] { return ClaimOrHandOver(folder_, {}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The sleep lets the waiting launch reach its retry loop first; destroying the primary shuts the
  // socket, removes it and releases the lock, so a later retry takes the lock.
  primary.reset();
  Result<Claim> claim = waiting.get();
  ASSERT_TRUE(claim.ok());
  EXPECT_NE(claim->primary, nullptr);
}

TEST_F(SingleInstanceTest, AProgramThatNeverAnswersIsReportedNotJoined) {
  std::unique_ptr<PrimaryInstance> primary = Primary();
  // With nobody serving, the first hand-over times out at about 100 ms and is retried after a 100
  // ms pause; the second ends past the 200 ms limit, so the claim fails.
  Result<Claim> claim = ClaimOrHandOver(folder_, {},
                                        {.give_up_after = std::chrono::milliseconds(200),
                                         .answer_within = std::chrono::milliseconds(100)});
  ASSERT_FALSE(claim.ok());
  EXPECT_EQ(claim.error().code(), StatusCode::kUnavailable);
}

}  // namespace
}  // namespace lumeric::host::single_instance
