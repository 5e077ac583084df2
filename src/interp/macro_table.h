// The preprocessor's macro table: a kv_list in definition order (what #deflist shows) with an
// exact-key index beside it, and the word-wise substitution of macro values into a text.
#pragma once

#include "support/kv_list.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  bool may_hold_length(size_t length) const { return lengths_.find(length) != lengths_.end(); }
  // True while a key other than __LINE__ exists: only then does text substitution run.
  bool has_own_keys() const { return list_.count > 1 || (list_.count == 1 && !contains("__LINE__")); }
  void set_line(long line);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  kv_list list_;
  std::unordered_map<std::string, kv_node*, Hash, std::equal_to<>> index_;
  std::unordered_map<size_t, int> lengths_;
};

// Splits text at blank, TAB, braces, brackets, parentheses, "'" and ";" and replaces each word
// that `value_of` knows (one level, separators kept); then one double quote is dropped from each
// end of the whole text.
std::string subst_macro_words(std::string_view text, const std::function<const char*(std::string_view)>& value_of);

}  // namespace zorim
