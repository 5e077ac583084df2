// The preprocessor's macro table and the word-wise substitution of its values.
#include "interp/macro_table.h"

#include <cstdio>
#include <cstring>

namespace zorim {

MacroTable::MacroTable() {
  set("True", "1");
  set("False", "0");
  set("__LINE__", "0");
}

bool MacroTable::contains(std::string_view name) const { return index_.find(name) != index_.end(); }

const char* MacroTable::value(std::string_view name) const {
  auto it = index_.find(name);
  if (it == index_.end() || (it->second->value_tag & 0x3F) != KV_TEXT) return nullptr;
  return reinterpret_cast<const char*>(it->second->value);
}

void MacroTable::set(std::string_view name, const char* value) {
  if (name.empty()) return;
  std::string key(name);
  if (key.size() != std::strlen(key.c_str())) return;  // a NUL inside names no key
  // The index finds the node: the list is never walked, so many definitions cost linear time.
  kv_node* node;
  if (auto it = index_.find(name); it != index_.end()) {
    node = it->second;
  } else {
    node = list_.append_text(key.c_str());
    if (!node) return;
    index_.emplace(key, node);
    ++lengths_[key.size()];
  }
  kv_list::set_node_str(node, value);
}

void MacroTable::remove(std::string_view name) {
  auto it = index_.find(name);
  if (it == index_.end()) return;
  std::string key(name);
  index_.erase(it);
  if (--lengths_[key.size()] == 0) lengths_.erase(key.size());
  list_.remove(key.c_str());
}

void MacroTable::set_line(long line) {
  char text[32];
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
