// An open-addressing index from texts to small values: keys are views of texts the caller keeps
// alive (a node's own key), lookups allocate nothing, removal shifts the probe run back.
#ifndef ZORIM_SUPPORT_TEXT_INDEX_H
#define ZORIM_SUPPORT_TEXT_INDEX_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "support/work_count.h"

namespace text_hashing {
uint64_t make_seed();
inline uint64_t seed() {
  static const uint64_t value = make_seed();
  return value;
}
inline uint64_t step(uint64_t h, uint64_t word) {
  h = (h ^ word) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}
// Bytes p[0..n) as a little-endian number (n <= 4; no call for a short copy).
inline uint32_t load_upto4(const char* p, size_t n) {
  uint32_t w = 0;
  for (size_t i = 0; i < n; ++i) w |= uint32_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return w;
}
// The last 1..7 bytes of a text as one word: two overlapping loads of four where they fit, the
// shared bytes landing on themselves.
inline uint64_t tail_word(const char* p, size_t n) {
  if (n < 4) {
    const auto first = static_cast<unsigned char>(p[0]), mid = static_cast<unsigned char>(p[n / 2]),
               last = static_cast<unsigned char>(p[n - 1]);
    return uint64_t{first} | uint64_t{mid} << (8 * (n / 2)) | uint64_t{last} << (8 * (n - 1));
  }
  uint32_t low, high;
  std::memcpy(&low, p, 4);
  std::memcpy(&high, p + n - 4, 4);
  if constexpr (std::endian::native != std::endian::little) {
    low = load_upto4(p, 4);
    high = load_upto4(p + n - 4, 4);
  }
  return uint64_t{low} | uint64_t{high} << (8 * (n - 4));
}
inline uint64_t finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}
}  // namespace text_hashing

// Seeded once per process, so a script cannot choose keys that all collide. Eight bytes a step
// over all but the last byte, which is added at the end: keys that differ only there (v1, v2, ...)
// land side by side, so running through them reads memory in order. At most 256 keys share a
// neighbourhood, which bounds what chosen keys can do to a probe run.
inline uint64_t text_hash(std::string_view text) {
  using namespace text_hashing;
  if (text.empty()) return finish(seed());
  const char* p = text.data();
  size_t n = text.size() - 1;
  uint64_t h = seed() ^ (static_cast<uint64_t>(n) * 0x9E3779B97F4A7C15ull);
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = step(h, w);
  }
  if (n > 0) h = step(h, tail_word(p, n));
  return finish(h) + static_cast<unsigned char>(text.back());
}

// The same hash over the text with ASCII letters folded to lower case.
uint64_t text_hash_nocase(std::string_view text);
// Whether the NUL-terminated `stored` is `key` (exactly, or ignoring ASCII case). A key holding
// a NUL matches nothing, and a shorter stored text is never read past its end.
inline bool stored_text_is(const char* stored, std::string_view key) {
  for (size_t i = 0; i < key.size(); ++i)
    if (stored[i] != key[i] || !stored[i]) return false;
  return stored[key.size()] == 0;
}
bool stored_text_is_nocase(const char* stored, std::string_view key);

// Key policies: the hash and comparison of texts; a value type's own policy adds
// `static const char* key_of(const T&)`, the NUL-terminated key its entry was made under.
struct exact_text_key {
  static uint64_t hash(std::string_view t) { return text_hash(t); }
  static bool equal(const char* stored, std::string_view key) { return stored_text_is(stored, key); }
};

struct nocase_text_key {
  static uint64_t hash(std::string_view t) { return text_hash_nocase(t); }
  static bool equal(const char* stored, std::string_view key) { return stored_text_is_nocase(stored, key); }
};

// T is small (a pointer or two); Key::key_of(value) names the text an entry stands under, which
// must stay as it is while the entry is in the index.
template <typename T, typename Key>
class text_index {
 public:
  text_index() = default;
  text_index(const text_index&) = delete;
  text_index& operator=(const text_index&) = delete;

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Slots held: what the index costs in memory.
  size_t capacity() const { return mask_ ? mask_ + 1 : 0; }

  T* find(std::string_view key) { return find_hashed(key, tag_of(Key::hash(key))); }

  // The value under key, or a new slot holding `value` (whose key_of is key); second is true when
  // the slot is new. Throws std::bad_alloc when the index cannot grow (nothing changed then).
  std::pair<T*, bool> try_emplace(std::string_view key, T value) {
    const uint32_t tag = tag_of(Key::hash(key));
    if (T* found = find_hashed(key, tag)) return {found, false};
    return {insert_hashed(tag, std::move(value)), true};
  }
  // One probe for "find, or add when absent": `found` is the entry, else `slot` is where the key
  // goes while the index is unchanged. Hashes the key once.
  struct spot {
    T* found;
    size_t slot;
    uint32_t tag;
  };
  spot probe(std::string_view key) {
    const uint32_t tag = tag_of(Key::hash(key));
    if (!tags_) return {nullptr, 0, tag};
    for (size_t i = tag & mask_;; i = (i + 1) & mask_) {
      const uint32_t t = tags_[i];
      if (!t) return {nullptr, i, probed(tag, i)};
      if (t == tag && Key::equal(Key::key_of(values_[i]), key)) return {&values_[i], i, probed(tag, i)};
    }
  }
  // Adds the entry a probe did not find (no change to the index since). Throws std::bad_alloc
  // when the index cannot grow (nothing changed then).
  T* insert_at(const spot& at, T value) {
    if ((count_ + 1) * 2 > capacity()) return insert_hashed(at.tag, std::move(value));
    put(at.slot, std::move(value), at.tag);
    ++count_;
    return &values_[at.slot];
  }

  bool erase(std::string_view key) {
    size_t i = 0;
    if (!locate(key, tag_of(Key::hash(key)), i)) return false;
    erase_slot(i);
    return true;
  }
  // Removes the entry whose value `at` points to (as find or try_emplace gave it).
  void erase_at(T* at) { erase_slot(static_cast<size_t>(at - values_.get())); }

  // Empties the index and keeps its slots for the next fill.
  void clear() {
    if (count_ == 0) return;
    for (size_t i = 0; i < capacity(); ++i) put(i, T{}, 0);
    count_ = 0;
  }
  // Empties the index and gives its memory back.
  void reset() {
    tags_.reset();
    values_.reset();
    mask_ = 0;
    count_ = 0;
  }

  // fn(value&) for every entry, in no particular order; fn must not change the index.
  template <typename Fn>
  void each(Fn&& fn) {
    for (size_t i = 0; i < capacity(); ++i)
      if (tags_[i]) fn(values_[i]);
  }

 private:
  // A slot is its tag and its value, kept in two arrays: a pointer's slot takes 12 bytes, not 16.
  // A tag is 0 for an empty slot; else 32 bits of the key's hash, never 0.
  void put(size_t i, T value, uint32_t tag) {
    values_[i] = std::move(value);
    tags_[i] = tag;
  }

  void erase_slot(size_t i) {
    // Later entries of the same probe run move back, so no slot is left marked as removed.
    const size_t start = i;
    for (size_t j = i;;) {
      j = (j + 1) & mask_;
      if (!tags_[j]) {
        probed(static_cast<uint32_t>(start), j);
        break;
      }
      const size_t home = tags_[j] & mask_;
      const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (stays) continue;
      put(i, std::move(values_[j]), tags_[j]);
      i = j;
    }
    put(i, T{}, 0);
    --count_;
  }

  // At most half full: keys side by side (see text_hash) make runs that join as the index fills,
  // and a new key walks its whole run to the end.
  T* insert_hashed(uint32_t tag, T value) {
    if ((count_ + 1) * 2 > capacity()) grow();
    const size_t i = free_slot(tag);
    put(i, std::move(value), tag);
    ++count_;
    return &values_[i];
  }

  // Counts the slots a probe run from the tag's home to `at` passed; answers the tag.
  uint32_t probed(uint32_t tag, size_t at) const {
    zorim::count_work(((at - tag) & mask_) + 1);
    return tag;
  }

  static uint32_t tag_of(uint64_t h) {
    const auto t = static_cast<uint32_t>(h ^ (h >> 32));
    return t ? t : 1;
  }

  bool locate(std::string_view key, uint32_t tag, size_t& at) const {
    if (!tags_) return false;
    for (size_t i = tag & mask_;; i = (i + 1) & mask_) {
      const uint32_t t = tags_[i];
      if (!t) {
        probed(tag, i);
        return false;
      }
      if (t == tag && Key::equal(Key::key_of(values_[i]), key)) {
        at = i;
        probed(tag, i);
        return true;
      }
    }
  }

  T* find_hashed(std::string_view key, uint32_t tag) {
    size_t i = 0;
    return locate(key, tag, i) ? &values_[i] : nullptr;
  }

  size_t free_slot(uint32_t tag) const {
    size_t i = tag & mask_;
    while (tags_[i]) i = (i + 1) & mask_;
    probed(tag, i);
    return i;
  }

  void grow() {
    const size_t fresh_capacity = capacity() ? capacity() * 2 : 8;
    // Both made before anything moves: a refused allocation leaves the index as it was.
    std::unique_ptr<uint32_t[]> fresh_tags = std::make_unique<uint32_t[]>(fresh_capacity);
    std::unique_ptr<T[]> fresh_values = std::make_unique<T[]>(fresh_capacity);
    std::unique_ptr<uint32_t[]> old_tags = std::move(tags_);
    std::unique_ptr<T[]> old_values = std::move(values_);
    const size_t old_capacity = capacity();
    tags_ = std::move(fresh_tags);
    values_ = std::move(fresh_values);
    mask_ = fresh_capacity - 1;
    for (size_t i = 0; i < old_capacity; ++i)
      if (old_tags[i]) put(free_slot(old_tags[i]), std::move(old_values[i]), old_tags[i]);
  }

  std::unique_ptr<uint32_t[]> tags_;
  std::unique_ptr<T[]> values_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

#endif
