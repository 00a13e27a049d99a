/*
 * Tests the event hub by recording each script it would run in the page instead of running it, so
 * a test can compare the exact script text or look for a payload inside it. The tests cover
 * delivery to every listener of a name, queueing of events that arrive before any listener, the
 * bound on that queue, and removal by Unlisten and by a replaced document. They also cover
 * host-side listeners and the refusal of malformed names.
 */
#include "bridge/event_hub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumeric::host::bridge {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EventHubTest : public ::testing::Test {
 protected:
  // Declared before hub_, so it is built before the hub whose callback appends to it, and it
  // outlives that hub.
  std::vector<std::string> scripts_;
  EventHub hub_{[this](const std::string& script) { scripts_.push_back(script); }};
};

TEST_F(EventHubTest, DeliversToEveryListenerOfTheNameWithItsIdAndPayload) {
  const uint64_t first = hub_.Listen("open-support", 7).value();
  const uint64_t second = hub_.Listen("open-support", 8).value();
  ASSERT_TRUE(hub_.Listen("check-for-updates", 9).ok());

  hub_.Emit("open-support", "bug");

  // Scripts follow the order of the Listen calls, 7 before 8, and the listener of
  // check-for-updates gets nothing.
  EXPECT_THAT(scripts_,
              ElementsAre("window.__lumericDispatch(7, {\"event\":\"open-support\",\"id\":" +
                              std::to_string(first) + ",\"payload\":\"bug\"});",
                          "window.__lumericDispatch(8, {\"event\":\"open-support\",\"id\":" +
                              std::to_string(second) + ",\"payload\":\"bug\"});"));
}

TEST_F(EventHubTest, EventsWithoutListenerWaitForTheFirstInOrder) {
  hub_.Emit("deep-link://new-url", boost::json::array{"lumeric://x/app/books"});
  hub_.Emit("deep-link://new-url", boost::json::array{"lumeric://x/app"});
  // With no listener the payloads are queued, not run.
  EXPECT_THAT(scripts_, IsEmpty());

  ASSERT_TRUE(hub_.Listen("deep-link://new-url", 3).ok());
  ASSERT_EQ(scripts_.size(), 2u);
  EXPECT_THAT(scripts_[0], ::testing::HasSubstr("\"payload\":[\"lumeric://x/app/books\"]"));
  EXPECT_THAT(scripts_[1], ::testing::HasSubstr("\"payload\":[\"lumeric://x/app\"]"));

  // Delivered once: a second listener gets only new events.
  ASSERT_TRUE(hub_.Listen("deep-link://new-url", 4).ok());
  EXPECT_EQ(scripts_.size(), 2u);
}

TEST_F(EventHubTest, WaitingEventsAreBounded) {
  // 37 emits against a cap of 32: payloads 0 to 4 are dropped, so the first delivered script
  // carries 5.
  for (size_t i = 0; i < EventHub::kMaxWaitingPerEvent + 5; ++i) hub_.Emit("tick", i);
  ASSERT_TRUE(hub_.Listen("tick", 1).ok());
  ASSERT_EQ(scripts_.size(), EventHub::kMaxWaitingPerEvent);
  EXPECT_THAT(scripts_.front(), ::testing::HasSubstr("\"payload\":5}"));  // the oldest dropped
}

TEST_F(EventHubTest, UnlistenAndNewDocumentStopDelivery) {
  const uint64_t id = hub_.Listen("open-support", 1).value();
  hub_.Unlisten("other-event", id);  // the name must match too
  hub_.Emit("open-support", "general");
  EXPECT_EQ(scripts_.size(), 1u);

  hub_.Unlisten("open-support", id);
  hub_.Emit("open-support", "general");
  EXPECT_EQ(scripts_.size(), 1u);

  ASSERT_TRUE(hub_.Listen("check-for-updates", 2).ok());
  // After the page is replaced the listener with handler 2 is gone, so the next emit finds no
  // listener and is queued.
  hub_.PageReplaced();
  hub_.Emit("check-for-updates", nullptr);
  EXPECT_EQ(scripts_.size(), 1u);
  // The event waits for the new document's listener.
  ASSERT_TRUE(hub_.Listen("check-for-updates", 3).ok());
  EXPECT_THAT(scripts_.back(), ::testing::HasSubstr("__lumericDispatch(3, "));
  EXPECT_THAT(scripts_.back(), ::testing::HasSubstr("\"payload\":null"));
}

TEST_F(EventHubTest, HostListenersHearEventsLikeThePage) {
  std::vector<boost::json::value> heard;
  hub_.ListenInHost("ready", [&](const boost::json::value& payload) { heard.push_back(payload); });
  hub_.Emit("ready", 1);
  hub_.PageReplaced();  // the host's listeners are not the page's
  hub_.Emit("ready", 2);
  EXPECT_THAT(heard, ElementsAre(1, 2));
  ASSERT_TRUE(hub_.Listen("ready", 4).ok());
  // The host listener heard both emits, so neither was queued and the page listener receives no
  // script.
  EXPECT_THAT(scripts_, IsEmpty());  // nothing was waiting
}

TEST_F(EventHubTest, RefusesMalformedEventNames) {
  // The empty name, the space, the parentheses and the quotes each break the character rule; the
  // accepted name afterwards shows that '/' and ':' are allowed.
  for (const char* name : {"", "a b", "x);alert(1", "\"quoted\""}) {
    EXPECT_EQ(hub_.Listen(name, 1).error().code(), StatusCode::kInvalidArgument) << name;
  }
  EXPECT_TRUE(hub_.Listen("deep-link://new-url", 1).ok());
}

}  // namespace
}  // namespace lumeric::host::bridge
