// The page's event listeners of one window and the delivery of host events to them. Owns the
// listener table and the events waiting for a first listener; not who emits what (menu/,
// deep_link/, updater/) nor how a script reaches the page (the platform window).
#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace lumeric::host::bridge {

class EventHub {
 public:
  // At most this many events of one name wait for a listener; older ones are dropped.
  static constexpr size_t kMaxWaitingPerEvent = 32;

  // `run_script` runs JavaScript in the page.
  explicit EventHub(std::function<void(const std::string&)> run_script);

  // Adds a listener calling the page callback `handler` and returns its event id; events of that
  // name that were waiting are delivered to it at once. Errors: kInvalidArgument for an event name
  // that is empty or has characters other than letters, digits, '-', '/', ':' and '_'.
  Result<uint64_t> Listen(std::string_view event, uint64_t handler);
  // Removes the listener; an unknown id is not an error.
  void Unlisten(std::string_view event, uint64_t event_id);
  // A listener inside the host; it counts as a listener of `event` like the page's.
  void ListenInHost(std::string event, std::function<void(const boost::json::value&)> listener);
  // Calls every listener of `event` with the payload (null for none), or keeps it for the first.
  void Emit(std::string_view event, const boost::json::value& payload);
  // Whether the page or the host listens to `event` now.
  bool HasListener(std::string_view event) const;
  // The page's document was replaced: its callbacks no longer exist.
  void PageReplaced();

 private:
  struct Listener {
    std::string event;
    uint64_t id = 0;
    uint64_t handler = 0;
  };

  void Deliver(const Listener& listener, const boost::json::value& payload);

  std::function<void(const std::string&)> run_script_;
  std::vector<Listener> listeners_;
  std::multimap<std::string, std::function<void(const boost::json::value&)>, std::less<>>
      host_listeners_;
  std::map<std::string, std::vector<boost::json::value>, std::less<>> waiting_;
  uint64_t next_id_ = 1;
};

}  // namespace lumeric::host::bridge
