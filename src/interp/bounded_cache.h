// A cache of parsed texts keyed by the text, least recently used out first, bounded in entries
// and bytes. Entries in use stay alive through their shared references after eviction.
#pragma once

#include <cstddef>
#include <functional>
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

  static size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }

  Ref find(std::string_view key) { return find(key, hash_of(key)); }
  // With the key's hash in hand: a miss followed by insert() reads a long text once, not again
  // for the insert and for its eviction.
  Ref find(std::string_view key, size_t hash) {
    auto it = index_.find(Key{key, hash});
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->entry;
  }

  void insert(const Ref& entry) { insert(entry, hash_of(entry->key())); }
  void insert(const Ref& entry, size_t hash) {
    order_.push_front(Slot{entry, hash});
    index_.emplace(Key{entry->key(), hash}, order_.begin());
    bytes_ += entry->bytes();
    while (order_.size() > max_entries_ || bytes_ > max_bytes_) {
      const Slot& last = order_.back();
      bytes_ -= last.entry->bytes();
      index_.erase(Key{last.entry->key(), last.hash});
      order_.pop_back();
    }
  }

  void clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
  }

 private:
  // A key carries its hash: the text is hashed once, when it is first looked up.
  struct Key {
    std::string_view text;
    size_t hash;
    bool operator==(const Key& other) const { return hash == other.hash && text == other.text; }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const noexcept { return key.hash; }
  };
  struct Slot {
    Ref entry;
    size_t hash;
  };

  size_t max_entries_;
  size_t max_bytes_;
  std::list<Slot> order_;
  std::unordered_map<Key, typename std::list<Slot>::iterator, KeyHash> index_;
  size_t bytes_ = 0;
};

}  // namespace zorim
