// A bounded map that forgets its least recently used entry when full (a connection's prepared
// statements, the verified access tokens). Not thread-safe: its owner serialises the calls.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace lumeric {

template <typename Key, typename Value>
class LruCache {
 public:
  explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

  // The cached value, now the most recently used; null when absent.
  Value* Find(const Key& key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->second;
  }

  // Adds `value` under a key that is not cached yet; returns the value it pushed out, if any.
  std::optional<Value> Insert(const Key& key, Value value) {
    entries_.emplace_front(key, std::move(value));
    index_.emplace(key, entries_.begin());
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
  using Entries = std::list<std::pair<Key, Value>>;
  std::size_t capacity_;
  Entries entries_;
  std::unordered_map<Key, typename Entries::iterator> index_;
};

}  // namespace lumeric
