/*
 * Keeps one window's page listeners and host-side listeners, and turns each emitted event into a
 * page script or a host callback. Listen checks the name, records the listener under a fresh id
 * and flushes any payloads queued under that name. Emit calls host listeners first, then page
 * listeners in the order they were added, and queues the payload when neither exists. Page
 * delivery builds an {event, id, payload} object and hands the script made from it to the
 * run_script callback given at construction.
 */
#include "bridge/event_hub.h"

#include <algorithm>
#include <boost/json/object.hpp>
#include <cctype>
#include <utility>

#include "bridge/bridge_script.h"

namespace lumeric::host::bridge {

namespace {

bool IsValidEventName(std::string_view name) {
  // Only characters that isalnum accepts, plus '-', '/', ':' and '_', pass, so names with spaces,
  // quotes or parentheses are refused before they reach a script; the unsigned char cast keeps
  // isalnum defined for bytes above 127.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '/' || c == ':' ||
           c == '_';
  });
}

}  // namespace

EventHub::EventHub(std::function<void(const std::string&)> run_script)
    : run_script_(std::move(run_script)) {}

Result<uint64_t> EventHub::Listen(std::string_view event, uint64_t handler) {
  if (!IsValidEventName(event)) {
    return Status(StatusCode::kInvalidArgument,
                  "invalid event name `" + std::string(event) +
                      "`: use letters, digits, '-', '/', ':' and '_'");
  }
  // Ids come from one counter shared by all names; it starts at 1 and PageReplaced does not reset
  // it.
  const Listener listener{std::string(event), next_id_++, handler};
  listeners_.push_back(listener);
  // The queue is taken out and erased before delivery, so only this first listener receives the
  // waiting payloads, in the order they were emitted; a later listener of the same name sees only
  // new events.
  if (auto waiting = waiting_.find(event); waiting != waiting_.end()) {
    const std::vector<boost::json::value> payloads = std::move(waiting->second);
    waiting_.erase(waiting);
    for (const boost::json::value& payload : payloads) Deliver(listener, payload);
  }
  return listener.id;
}

void EventHub::Unlisten(std::string_view event, uint64_t event_id) {
  std::erase_if(listeners_, [&](const Listener& listener) {
    return listener.id == event_id && listener.event == event;
  });
}

void EventHub::ListenInHost(std::string event,
                            std::function<void(const boost::json::value&)> listener) {
  host_listeners_.emplace(std::move(event), std::move(listener));
}

void EventHub::Emit(std::string_view event, const boost::json::value& payload) {
  bool delivered = false;
  // A host listener counts as a delivery, so an event it hears is never queued for the page.
  for (auto [it, end] = host_listeners_.equal_range(event); it != end; ++it) {
    it->second(payload);
    delivered = true;
  }
  for (const Listener& listener : listeners_) {
    if (listener.event != event) continue;
    Deliver(listener, payload);
    delivered = true;
  }
  if (delivered) return;
  // The entry is created on first use. At the cap the oldest payload is dropped: after 37 emits of
  // one name the queue holds the last 32.
  std::vector<boost::json::value>& waiting = waiting_[std::string(event)];
  if (waiting.size() == kMaxWaitingPerEvent) waiting.erase(waiting.begin());
  waiting.push_back(payload);
}

bool EventHub::HasListener(std::string_view event) const {
  if (host_listeners_.find(event) != host_listeners_.end()) return true;
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Listener& listener) { return listener.event == event; });
}

// Only the page's listeners go. Host listeners and queued events stay, so an event emitted after a
// reload waits for the new document.
void EventHub::PageReplaced() { listeners_.clear(); }

void EventHub::Deliver(const Listener& listener, const boost::json::value& payload) {
  const boost::json::object message{
      {"event", listener.event}, {"id", listener.id}, {"payload", payload}};
  run_script_(CallbackScript(listener.handler, message));
}

}  // namespace lumeric::host::bridge
