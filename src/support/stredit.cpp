// In-place trimming and editing, and first/all-occurrence replacement in fixed buffers and heap
// strings. Declared in strsearch.h.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/textscan.h"
#include "support/source_marker.h"
#include "support/strsearch.h"

using zorim::text::CharSet;
using zorim::text::Finder;

namespace {

// Texts are measured in int, so results past INT32_MAX are refused.
constexpr size_t text_length_limit = INT32_MAX;

inline bool empty(const char* s) { return !s || !*s; }

// Length of the part of text that is made of set chars from the left (the right).
size_t leading_in_set(const char* text, const CharSet& set) {
  // Counts set chars from the start and stops at the first char not in the set.
  size_t n = 0;
  while (set.has(text[n])) ++n;
  return n;
}

// Returns the length left once trailing set chars are dropped: "ab  " with set " " gives 2.
size_t trailing_start(const char* text, size_t len, const CharSet& set) {
  while (len > 0 && set.has(text[len - 1])) --len;
  return len;
}

void drop_prefix(char* text, size_t n) {
  // Moves the remainder together with its NUL to the front.
  if (n) std::memmove(text, text + n, std::strlen(text + n) + 1);
}

// Copies source to out with every key occurrence (left to right, non-overlapping) replaced by text.
// out may be source itself when text is not longer than the key: writing never overtakes reading.
void write_replaced(char* out, const char* source, const Finder& finder, size_t klen, const char* text, size_t tlen) {
  // r is the read position. Between hits, the gap is copied with memmove because out may alias it.
  const char* r = source;
  // After each hit the search restarts past the key, so hits never overlap. Example: "a.b.c" with
  // key "." and text "-" gives "a-b-c".
  while (const char* at = finder.next(r)) {
    size_t keep = static_cast<size_t>(at - r);
    std::memmove(out, r, keep);
    out += keep;
    std::memcpy(out, text, tlen);
    out += tlen;
    r = at + klen;
  }
  std::memmove(out, r, std::strlen(r) + 1);
}

}  // namespace

extern "C" {

// Removes the first n chars; n past the length leaves the text alone. A non-zero fill pads the
// freed tail so the length stays: "hello", 2, '*' gives "llo**".
char* strdel_first(char* text, int n, char fill) {
  if (empty(text) || n < 1) return text;
  size_t len = std::strlen(text), cut = static_cast<size_t>(n);
  if (cut > len) return text;
  std::memmove(text, text + cut, len - cut + 1);
  if (fill) {
    std::memset(text + len - cut, fill, cut);
    text[len] = 0;
  }
  return text;
}

// Each pair of c collapses to one, scanning left to right: "'''" with c '\'' becomes "''", and
// "a''b" becomes "a'b".
char* undouble_char(char* text, char c) {
  if (empty(text) || !c) return text;
  char* w = text;
  for (const char* r = text; *r;) {
    *w++ = *r;
    r += (*r == c && r[1] == c) ? 2 : 1;
  }
  *w = 0;
  return text;
}

// Drops at most one char, the first.
char* drop_first_if_in_set(char* text, const char* set) {
  if (empty(text) || !set) return text;
  if (CharSet(set).has(*text)) drop_prefix(text, 1);
  return text;
}

// Drops at most one char, the last.
char* drop_last_if_in_set(char* text, const char* set) {
  if (empty(text) || !set) return text;
  size_t len = std::strlen(text);
  if (CharSet(set).has(text[len - 1])) text[len - 1] = 0;
  return text;
}

char* strip_leading_set(char* text, const char* set) {
  if (empty(text) || !set) return text;
  drop_prefix(text, leading_in_set(text, CharSet(set)));
  return text;
}

char* strip_trailing_set(char* text, const char* set) {
  if (empty(text) || !set) return text;
  // Cuts every trailing set char, not just one.
  text[trailing_start(text, std::strlen(text), CharSet(set))] = 0;
  return text;
}

char* strip_leading_char(char* text, char c) {
  if (empty(text) || !c) return text;
  size_t n = 0;
  while (text[n] == c) ++n;
  drop_prefix(text, n);
  return text;
}

char* strip_trailing_char(char* text, char c) {
  if (empty(text) || !c) return text;
  size_t len = std::strlen(text);
  while (len > 0 && text[len - 1] == c) --len;
  text[len] = 0;
  return text;
}

char* trim_set(char* text, const char* set) {
  // Unlike the others, a null text or set gives nullptr.
  if (!text || !set) return nullptr;
  if (!*text) return text;
  CharSet members(set);
  // The tail is cut first, so the leading scan runs on the shortened text; a text made only of set
  // chars ends empty. Example: "  ab " with set " " gives "ab".
  size_t end = trailing_start(text, std::strlen(text), members);
  text[end] = 0;
  drop_prefix(text, leading_in_set(text, members));
  return text;
}

char* replace_char(char* text, char from, char to) {
  // A to of 0 writes NUL at every match, so the text ends at the first one.
  if (empty(text) || !from) return text;
  for (char* p = text; *p; ++p)
    if (*p == from) *p = to;
  return text;
}

// With to = 0, set chars are deleted rather than replaced: "a-b_c" with set "-_" gives "abc".
char* replace_set_chars(char* text, const char* set, char to) {
  if (empty(text) || !set) return text;
  CharSet members(set);
  char* w = text;
  for (const char* r = text; *r; ++r) {
    if (!members.has(*r)) *w++ = *r;
    else if (to) *w++ = to;
  }
  *w = 0;
  return text;
}

// Returns nullptr when the text does not end within capacity, the key is absent, or the result and
// its NUL would not fit. Example: capacity 8, "abcXY", key "xy", text "1234" gives length 7 and
// "abc1234".
char* replace_first_ci(char* buffer, int capacity, const char* key, const char* text) {
  if (!buffer || empty(key) || empty(text) || capacity <= 0) return buffer;
  size_t cap = static_cast<size_t>(capacity);
  // The current text must end inside the buffer; never read past capacity to find out.
  size_t len = zorim::text::bounded_length(buffer, cap);
  if (len >= cap) return nullptr;
  size_t klen = std::strlen(key), tlen = std::strlen(text);
  const char* at = Finder(key, klen, true).next(buffer);
  if (!at) return nullptr;
  // klen <= len because a match was found, so this cannot wrap.
  size_t grown = len - klen + tlen;
  if (grown + 1 > cap) return nullptr;
  size_t off = static_cast<size_t>(at - buffer);
  // Shifts the tail and its NUL first, then writes text into the opened gap.
  std::memmove(buffer + off + tlen, buffer + off + klen, len - off - klen + 1);
  std::memcpy(buffer + off, text, tlen);
  return buffer;
}

// Null arguments give nullptr here, but empty key or text still return the buffer unchanged
// through replace_first_ci.
char* replace_first_checked(char* buffer, int capacity, const char* key, const char* text) {
  if (!buffer || !key || !text || capacity <= 0) return nullptr;
  return replace_first_ci(buffer, capacity, key, text);
}

// Returns the new length, or 0 when nothing changed. A shrink or equal-length edit happens in
// place. Growth copies into a new malloc block, frees the old one and updates *holder, so *holder
// must come from malloc.
int replace_first_ci_heap(char** holder, const char* key, const char* text) {
  if (!holder || empty(*holder) || empty(key) || empty(text)) return 0;
  char* s = *holder;
  size_t len = std::strlen(s), klen = std::strlen(key), tlen = std::strlen(text);
  const char* at = Finder(key, klen, true).next(s);
  if (!at) return 0;
  size_t off = static_cast<size_t>(at - s), grown = len - klen + tlen;
  if (tlen <= klen) {
    std::memmove(s + off + tlen, s + off + klen, len - off - klen + 1);
    std::memcpy(s + off, text, tlen);
    return static_cast<int>(grown);
  }
  if (grown > text_length_limit) return 0;
  char* fresh = static_cast<char*>(std::malloc(grown + 1));
  if (!fresh) return 0;
  std::memcpy(fresh, s, off);
  std::memcpy(fresh + off, text, tlen);
  std::memcpy(fresh + off + tlen, s + off + klen, len - off - klen + 1);
  std::free(s);
  *holder = fresh;
  return static_cast<int>(grown);
}

// Replaces only when text is no longer than key; otherwise the buffer comes back unchanged.
char* replaces_all(char* buffer, const char* key, const char* text, int nocase) {
  if (empty(buffer) || empty(key) || empty(text)) return buffer;
  size_t klen = std::strlen(key), tlen = std::strlen(text);
  if (tlen > klen) return buffer;
  // The text never grows, so the write position never passes the read position.
  Finder finder(key, klen, nocase != 0);
  write_replaced(buffer, buffer, finder, klen, text, tlen);
  return buffer;
}

// Always case-sensitive. text may be empty, which deletes every key. Hits are counted first so the
// result is allocated once at its exact size.
char* replaces_all_dynamic(char** holder, const char* key, const char* text) {
  if (!holder) return nullptr;
  char* s = *holder;
  if (!s || empty(key) || !text) return s;
  size_t klen = std::strlen(key), tlen = std::strlen(text);
  Finder finder(key, klen, false);
  size_t hits = 0;
  // Counts non-overlapping hits as write_replaced will: "aaa" with key "aa" gives 1.
  for (const char* at = finder.next(s); at; at = finder.next(at + klen)) ++hits;
  if (!hits) return s;
  size_t len = std::strlen(s);
  // Texts are measured in int everywhere, so a result past INT32_MAX is refused like a heap that
  // cannot hold it (this also keeps the size arithmetic from wrapping).
  size_t growth = tlen > klen ? tlen - klen : 0;
  // Checks len + hits * growth <= INT32_MAX by division so the product cannot wrap.
  bool too_long = growth && (len > text_length_limit || growth > (text_length_limit - len) / hits);
  size_t grown = too_long ? 0 : len - hits * klen + hits * tlen;
  char* fresh = too_long ? nullptr : static_cast<char*>(std::malloc(grown + 1));
  // On refusal or allocation failure, a message is printed and the original string is returned
  // untouched.
  if (!fresh) {
    std::printf("FATAL: At %li in replaces_all_dynamic\n", static_cast<long>(source_line_marker));
    return s;
  }
  write_replaced(fresh, s, finder, klen, text, tlen);
  std::free(s);
  *holder = fresh;
  return fresh;
}

}  // extern "C"
