// The preprocessor's macro table: a kv_list in definition order (what #deflist shows) with an
// exact-key index beside it, and the word-wise substitution of macro values into a text.
#pragma once

#include "support/kv_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorim {

class MacroTable {
 public:
  // Starts with True = 1, False = 0 and __LINE__ = 0.
  MacroTable();
  MacroTable(const MacroTable&) = delete;
  MacroTable& operator=(const MacroTable&) = delete;

  kv_list& list() { return list_; }
  // Whole, case-sensitive keys only.
  bool contains(std::string_view name) const;
  // Null when there is no such key or it holds no value.
  const char* value(std::string_view name) const;
  // A null or empty value leaves a new key without a value.
  void set(std::string_view name, const char* value);
  void remove(std::string_view name);
  // Whether a candidate of this length can name a key: most candidates are longer than any key.
  bool may_hold_length(size_t length) const {
    return length < kShortLength ? short_lengths_[length] != 0 : long_lengths_.find(length) != long_lengths_.end();
  }
  // True while a key other than __LINE__ exists: only then does text substitution run.
  bool has_own_keys() const { return list_.count > 1 || (list_.count == 1 && !contains("__LINE__")); }
  void set_line(long line);

 private:
  // The index: open addressing over the list's nodes, so a key costs no block of its own and a
  // lookup touches one slot and, on a hash match, the key. A removed key leaves a tombstone.
  struct Slot {
    kv_node* node = nullptr;  // null: never used; kRemoved: a tombstone
    uint32_t hash = 0;
    uint32_t length = 0;
  };
  static constexpr size_t kShortLength = 64;
  static uint32_t hash_of(std::string_view name);
  // The slot holding `name`, or null.
  const Slot* find_slot(std::string_view name) const;
  void insert_slot(kv_node* node, std::string_view name);
  void rebuild(size_t capacity);
  void count_length(size_t length, int step);

  kv_list list_;
  std::vector<Slot> slots_;  // a power of two in size, or empty
  size_t used_ = 0;          // live keys and tombstones
  size_t live_ = 0;
  std::array<int, kShortLength> short_lengths_{};
  std::unordered_map<size_t, int> long_lengths_;
};

// Splits text at blank, TAB, braces, brackets, parentheses, "'" and ";" and replaces each word
// that `value_of` knows (one level, separators kept); then one double quote is dropped from each
// end of the whole text.
std::string subst_macro_words(std::string_view text, const std::function<const char*(std::string_view)>& value_of);

}  // namespace zorim
