/*
 * Checks that BackendStart hands the opened backend to an engine loop exactly once, whichever of
 * the background open and HandTo comes first, and that nothing arrives after StopHanding.
 * HeldStart blocks the open on a promise, so each test chooses when it finishes. RunUntil pumps
 * the fake loop's posted tasks until a condition holds.
 */
#include "app/backend_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "common/testing/temp_directory.h"
#include "platform/fake/fake_engine.h"

namespace lumeric::host {
namespace {

// A start held until the test releases it; it answers a remote server, which starts nothing.
struct HeldStart {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  test_support::TempDirectory folder;

  std::function<BackendStart::Opened()> Open() {
    return [this] {
      // Blocks the open on the background thread until the test sets the promise, so the test
      // decides whether the result exists before or after HandTo.
      released.wait();
      return local_mode::BackendConnection::Open({"https://api.example", "pk"},
                                                 folder.path() / "backend");
    };
  }
};

// Runs the loop's posted tasks until `done` holds or a few seconds have passed.
bool RunUntil(platform::FakeEngine& loop, const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < limit) {
    loop.RunPosted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(BackendStartTest, TheLoopGetsTheBackendOnceWhetherTheStartOrTheHandOverComesFirst) {
  // Both orders run. With true, the open is released and given time to finish before HandTo. With
  // false, HandTo comes first and the result arrives later.
  for (const bool started_first : {true, false}) {
    HeldStart held;
    platform::FakeEngine loop;
    BackendStart start(held.Open());
    int taken = 0;
    std::string project_url;
    const auto take = [&](BackendStart::Opened opened) {
      ++taken;
      if (opened.ok()) project_url = opened->client_settings().project_url;
    };
    if (started_first) {
      held.release.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      start.HandTo(loop, take);
    } else {
      start.HandTo(loop, take);
      held.release.set_value();
    }
    EXPECT_TRUE(RunUntil(loop, [&] { return taken > 0; })) << started_first;
    // One more drain of posted tasks would show a second delivery, so the count is checked only
    // after it.
    loop.RunPosted();
    EXPECT_EQ(taken, 1) << started_first;
    EXPECT_EQ(project_url, "https://api.example") << started_first;
  }
}

TEST(BackendStartTest, NothingReachesALoopThatIsGoing) {
  HeldStart held;
  platform::FakeEngine loop;
  bool taken = false;
  {
    BackendStart start(held.Open());
    start.HandTo(loop, [&](BackendStart::Opened) { taken = true; });
    // StopHanding comes before the release, so the open only completes after the loop has stopped
    // being a target.
    start.StopHanding();
    held.release.set_value();
  }  // waits for the start; the backend nobody took stops with it
  // The posted tasks are drained after the start is gone, and even then the handler must not run.
  loop.RunPosted();
  EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace lumeric::host
