#include "rest/version_retention.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumeric::rest {
namespace {

constexpr int64_t kHour = 60LL * 60 * 1000;
constexpr int64_t kDay = 24 * kHour;
// Noon of a UTC day, so that hours either side stay within the day.
constexpr int64_t kNow = 20'000 * kDay + 12 * kHour;

struct RetentionCase {
  std::string name;
  // Ages of the snapshots, in hours before now.
  std::vector<int64_t> ages_hours;
  // The ages that go.
  std::vector<int64_t> let_go_hours;
};

TEST(VersionRetentionTest, KeepsTheLastDayThenOneADayThenOneAWeek) {
  const RetentionCase cases[] = {
      {"the last day stays whole", {0, 1, 5, 23}, {}},
      {"two on one earlier day: the newer stays", {30, 33}, {33}},
      {"one on each earlier day stays", {30, 54, 78}, {}},
      {"three days' worth past the first day", {25, 26, 27, 49, 50}, {26, 27, 50}},
      // Days 40 to 43 before now fall in one seven-day week, 44 to 46 in the one before.
      {"past a month one a week",
       {40 * 24, 41 * 24, 42 * 24, 43 * 24, 44 * 24, 45 * 24, 46 * 24},
       {41 * 24, 42 * 24, 43 * 24, 45 * 24, 46 * 24}},
      {"nothing to let go of", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<TimedVersion> versions;
    for (int64_t age : c.ages_hours) versions.push_back({std::to_string(age), kNow - age * kHour});
    auto let_go = VersionsToLetGo(versions, kNow);
    std::sort(let_go.begin(), let_go.end());
    std::vector<std::string> expected;
    for (int64_t age : c.let_go_hours) expected.push_back(std::to_string(age));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(let_go, expected) << c.name;
  }
}

TEST(VersionRetentionTest, SixtyDaysOfHourlySnapshotsThinnedDaily) {
  // Hourly snapshots, thinned once a day as new ones come: the newest always stays, and what is
  // left is a day's worth, a month of dailies and a few weeklies.
  std::vector<TimedVersion> versions;
  int64_t now = kNow;
  const auto thin = [&] {
    const auto let_go = VersionsToLetGo(versions, now);
    std::erase_if(versions, [&](const TimedVersion& v) {
      return std::find(let_go.begin(), let_go.end(), v.id) != let_go.end();
    });
  };
  for (int64_t hour = 0; hour < 60 * 24; ++hour) {
    now = kNow + hour * kHour;
    versions.push_back({std::to_string(hour), now});
    if (hour % 24 == 0) thin();
  }
  thin();
  const auto newest = std::max_element(versions.begin(), versions.end(), [](auto& a, auto& b) {
                        return a.created_millis < b.created_millis;
                      })->created_millis;
  EXPECT_EQ(newest, now);
  // A day whole, about thirty daily ones, then a few weekly ones.
  EXPECT_LT(versions.size(), 24u + 31u + 6u);
  EXPECT_GT(versions.size(), 24u + 25u);
}

}  // namespace
}  // namespace lumeric::rest
