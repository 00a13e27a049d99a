/*
 * Tests SystemClock: stamps taken on four threads rise strictly within each thread and are unique
 * across all, and reading seconds does not advance the stamps.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace lumeric {
namespace {

TEST(ClockTest, SystemStampsNeverRepeatOrGoBackAcrossThreads) {
  SystemClock clock;
  std::vector<std::vector<int64_t>> stamps(4);
  std::vector<std::thread> threads;
  for (auto& mine : stamps) {
    threads.emplace_back([&clock, &mine] {
      for (int i = 0; i < 5'000; ++i) mine.push_back(clock.NowMillis());
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<int64_t> all;
  for (const auto& mine : stamps) {
    for (size_t i = 1; i < mine.size(); ++i) ASSERT_GT(mine[i], mine[i - 1]);
    all.insert(all.end(), mine.begin(), mine.end());
  }
  std::sort(all.begin(), all.end());
  // After sorting, any stamp given twice sits next to its copy.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a stamp given twice";
}

TEST(ClockTest, ReadingSecondsDoesNotPushStampsAhead) {
  SystemClock clock;
  const int64_t first = clock.NowMillis();
  for (int i = 0; i < 100'000; ++i) (void)clock.NowSeconds();
  // If each NowSeconds call pushed the last stamp one ahead, 100,000 reads would move it about 100
  // seconds.
  EXPECT_LT(clock.NowMillis() - first, 1'000);
}

}  // namespace
}  // namespace lumeric
