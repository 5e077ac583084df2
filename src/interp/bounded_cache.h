// A cache of parsed texts keyed by the text, least recently used out first, bounded in entries
// and bytes. Entries in use stay alive through their shared references after eviction.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace zorim {

// `Entry` gives key() (a view into itself) and bytes() (its weight against the bound).
template <typename Entry, typename EntryRef = std::shared_ptr<const Entry>>
class BoundedCache {
 public:
  using Ref = EntryRef;

  BoundedCache(size_t max_entries, size_t max_bytes) : max_entries_(max_entries), max_bytes_(max_bytes) {}

  Ref find(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return *it->second;
  }

  void insert(const Ref& entry) {
    order_.push_front(entry);
    index_.emplace(entry->key(), order_.begin());
    bytes_ += entry->bytes();
    while (order_.size() > max_entries_ || bytes_ > max_bytes_) {
      const Ref& last = order_.back();
      bytes_ -= last->bytes();
      index_.erase(last->key());
      order_.pop_back();
    }
  }

  void clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
  }

 private:
  size_t max_entries_;
  size_t max_bytes_;
  std::list<Ref> order_;
  std::unordered_map<std::string_view, typename std::list<Ref>::iterator> index_;
  size_t bytes_ = 0;
};

}  // namespace zorim
