// Linear substring finder shared by the search, replacement and tokeniser routines.
#include "support/textscan.h"

#include <new>

namespace zorim::text {

Finder::Finder(const char* key, size_t n, bool nocase, bool backward)
    : key_(key), n_(n), nocase_(nocase), backward_(backward) {
  uint32_t* table = inline_table_.data();
  if (n > inline_size) {
    heap_table_.reset(new (std::nothrow) uint32_t[n]);
    table = heap_table_.get();
    if (!table) return;
  }
  // table[i]: length of the longest proper prefix of key[0..i] that is also its suffix.
  table[0] = 0;
  uint32_t k = 0;
  for (size_t i = 1; i < n; ++i) {
    while (k > 0 && key_at(i) != key_at(k)) k = table[k - 1];
    if (key_at(i) == key_at(k)) ++k;
    table[i] = k;
  }
  table_ = table;
}

unsigned char Finder::fold(char c) const {
  unsigned char u = static_cast<unsigned char>(c);
  return nocase_ ? fold_upper(u) : u;
}

unsigned char Finder::key_at(size_t i) const { return fold(key_[backward_ ? n_ - 1 - i : i]); }

bool Finder::same_at(const char* at) const {
  for (size_t i = 0; i < n_; ++i)
    if (fold(at[i]) != fold(key_[i])) return false;
  return true;
}

const char* Finder::next(const char* text) const {
  if (!table_) {
    size_t len = std::strlen(text);
    for (size_t i = 0; i + n_ <= len; ++i)
      if (same_at(text + i)) return text + i;
    return nullptr;
  }
  size_t k = 0;
  const char first = key_[0];
  for (const char* p = text; *p; ++p) {
    if (k == 0 && !nocase_) {
      // No partial match pending: only the key's first byte can start one, and the C library
      // finds it far faster than this loop.
      p = std::strchr(p, first);
      if (!p) return nullptr;
    }
    unsigned char c = fold(*p);
    while (k > 0 && c != key_at(k)) k = table_[k - 1];
    if (c == key_at(k) && ++k == n_) return p + 1 - n_;
  }
  return nullptr;
}

const char* Finder::last(const char* text, size_t len) const {
  if (n_ > len) return nullptr;
  if (!table_) {
    for (size_t i = len - n_ + 1; i-- > 0;)
      if (same_at(text + i)) return text + i;
    return nullptr;
  }
  // The table was built over the reversed key; walk the text from its end.
  size_t k = 0;
  for (size_t j = len; j-- > 0;) {
    unsigned char c = fold(text[j]);
    while (k > 0 && c != key_at(k)) k = table_[k - 1];
    if (c == key_at(k) && ++k == n_) return text + j;
  }
  return nullptr;
}

}  // namespace zorim::text
