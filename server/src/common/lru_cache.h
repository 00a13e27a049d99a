// A bounded map from text keys that forgets its least recently used entry when full (a
// connection's prepared statements, the verified access tokens). Looked up by a view, so a hit
// copies nothing. Not thread-safe: its owner serialises the calls.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace lumeric {

template <typename Value>
class LruCache {
 public:
  explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

  // The cached value, now the most recently used; null when absent.
  Value* Find(std::string_view key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->second;
  }

  // Adds `value` under a key that is not cached yet; returns the value it pushed out, if any.
  std::optional<Value> Insert(std::string key, Value value) {
    entries_.emplace_front(std::move(key), std::move(value));
    index_.emplace(entries_.front().first, entries_.begin());
    if (entries_.size() <= capacity_) return std::nullopt;
    std::optional<Value> evicted(std::move(entries_.back().second));
    index_.erase(entries_.back().first);
    entries_.pop_back();
    return evicted;
  }

  void Clear() {
    index_.clear();
    entries_.clear();
  }

 private:
  using Entries = std::list<std::pair<std::string, Value>>;
  std::size_t capacity_;
  Entries entries_;
  // Keyed by views of the entries' own strings, which a list never moves.
  std::unordered_map<std::string_view, typename Entries::iterator> index_;
};

}  // namespace lumeric
