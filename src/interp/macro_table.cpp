// The preprocessor's macro table and the word-wise substitution of its values.
#include "interp/macro_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zorim {

// Each key goes through set like any other, so the list begins True, False, __LINE__; slots_
// starts empty and the first insert_slot builds the sixteen-slot index.
MacroTable::MacroTable() {
  set("True", "1");
  set("False", "0");
  set("__LINE__", "0");
}

namespace {
// A tombstone's node: never dereferenced.
kv_node* const kRemoved = reinterpret_cast<kv_node*>(alignof(kv_node));
}  // namespace

// The upper half of the 64-bit state is folded into the lower so that the low bits the slot mask
// keeps depend on every character.
uint32_t MacroTable::hash_of(std::string_view name) {
  uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a: keys are short words
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The probe always ends: insert_slot keeps used_, live keys plus tombstones, at or below three
// quarters of the slots, so a null slot is always reached; tombstones are stepped over, not
// stopped at.
const MacroTable::Slot* MacroTable::find_slot(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const auto h = hash_of(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.node) return nullptr;
    if (s.node != kRemoved && s.hash == h && s.length == name.size() &&
        std::memcmp(reinterpret_cast<const char*>(s.node->key), name.data(), name.size()) == 0)
      return &s;
  }
}

void MacroTable::insert_slot(kv_node* node, std::string_view name) {
  // With 16 slots and used_ at 12, (13) * 4 = 52 > 48 forces a rebuild; with live_ at 12 that asks
  // for 26 and gets 32 slots. Many tombstones and few live keys rebuild to the same size and only
  // drop the tombstones.
  if ((used_ + 1) * 4 > slots_.size() * 3) rebuild(std::max<size_t>(16, (live_ + 1) * 2));
  const auto h = hash_of(name);
  const size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  while (slots_[i].node && slots_[i].node != kRemoved) i = (i + 1) & mask;
  // Only a null slot raises used_; a reused tombstone was already counted.
  if (!slots_[i].node) ++used_;
  slots_[i] = {node, h, static_cast<uint32_t>(name.size())};
  ++live_;
}

// At least `capacity` slots, tombstones dropped.
void MacroTable::rebuild(size_t capacity) {
  size_t size = 16;
  while (size < capacity) size *= 2;
  // The new table is built, then swapped in, so `old` holds the previous slots while they are
  // placed again.
  std::vector<Slot> old(size);
  old.swap(slots_);
  used_ = live_ = 0;
  const size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (!s.node || s.node == kRemoved) continue;
    size_t i = s.hash & mask;  // the slot's own hash: no key is read again
    while (slots_[i].node) i = (i + 1) & mask;
    slots_[i] = s;
    ++used_;
    ++live_;
  }
}

// Lengths of 64 and more go to the map, and an entry is erased when its count returns to zero so
// may_hold_length stays exact.
void MacroTable::count_length(size_t length, int step) {
  if (length < kShortLength) {
    short_lengths_[length] += step;
  } else if ((long_lengths_[length] += step) == 0) {
    long_lengths_.erase(length);
  }
}

bool MacroTable::contains(std::string_view name) const { return find_slot(name) != nullptr; }

const char* MacroTable::value(std::string_view name) const {
  const Slot* s = find_slot(name);
  // A key set without a value is found by contains but gives null here, since only a node tagged
  // KV_TEXT in the low six bits of value_tag yields text.
  if (!s || (s->node->value_tag & 0x3F) != KV_TEXT) return nullptr;
  return reinterpret_cast<const char*>(s->node->value);
}

void MacroTable::set(std::string_view name, const char* value) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return;  // a NUL inside names no key
  // The index finds the node: the list is never walked, so many definitions cost linear time.
  kv_node* node;
  // Redefining a key keeps its node and its place in the list; only the value changes.
  if (const Slot* s = find_slot(name)) {
    node = s->node;
  } else {
    const std::string key(name);
    node = list_.append_text(key.c_str());
    // A failed append leaves the index and the length counts as they were.
    if (!node) return;
    insert_slot(node, name);
    count_length(name.size(), 1);
  }
  kv_list::set_node_str(node, value);
}

void MacroTable::remove(std::string_view name) {
  const Slot* s = find_slot(name);
  if (!s) return;
  // The key is copied because list_.remove takes NUL-terminated text and a string_view need not
  // end in one.
  const std::string key(name);
  // A tombstone, not a null slot, so probes that passed this slot still reach keys stored beyond
  // it; used_ keeps counting it until the next rebuild.
  slots_[static_cast<size_t>(s - slots_.data())].node = kRemoved;
  --live_;
  count_length(key.size(), -1);
  list_.remove(key.c_str());
}

void MacroTable::set_line(long line) {
  char text[32];
  // 32 bytes hold any long in decimal with its sign.
  std::snprintf(text, sizeof text, "%ld", line);
  set("__LINE__", text);
}

namespace {
bool is_word_separator(char c) {
  switch (c) {
    case ' ': case '\t': case '{': case '}': case '[': case ']': case '(': case ')': case '\'': case ';':
      return true;
    default:
      return false;
  }
}
}  // namespace

// With x known as 5, the text "foo(x)" becomes "foo(5)" and then foo(5) once the end quotes are
// dropped; a quote inside a word is part of the word, since a double quote is no separator.
std::string subst_macro_words(std::string_view text, const std::function<const char*(std::string_view)>& value_of) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (is_word_separator(text[i])) {
      out += text[i++];
      continue;
    }
    size_t j = i;
    while (j < text.size() && !is_word_separator(text[j])) ++j;
    std::string_view word = text.substr(i, j - i);
    const char* value = value_of(word);
    if (value)
      out += value;
    else
      out += word;
    i = j;
  }
  if (!out.empty() && out.front() == '"') out.erase(0, 1);
  if (!out.empty() && out.back() == '"') out.pop_back();
  return out;
}

}  // namespace zorim
