// ASCII character classes shared by the number-text routines; bytes above 127 are in no class.
#ifndef ZORIM_SUPPORT_NUMCHARS_H
#define ZORIM_SUPPORT_NUMCHARS_H

#include <cstdint>

namespace zorim::numchars {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
inline bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Eight bytes read as one little-endian word: the top bit of each byte that is no digit (below
// '0', above '9', or not ASCII), exact up to the first such byte (no borrow or carry comes into it
// from the digits before it); `digits` gets each byte less '0'.
inline uint64_t non_digit_bytes(uint64_t bytes, uint64_t& digits) {
  digits = bytes - 0x3030303030303030u;
  return (digits | (bytes + 0x4646464646464646u) | bytes) & 0x8080808080808080u;
}
// The value of the first `count` (1 to 8) bytes of `digits` as non_digit_bytes gives them: moved
// to the top with zeros before them, then added up in pairs, fours, eights.
inline uint64_t digit_bytes_value(uint64_t digits, unsigned count) {
  uint64_t v = digits << (64 - 8 * count);
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
}

// Value of a hex digit in either case, -1 for anything else.
inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

inline const char* skip_blanks_tabs(const char* p) {
  while (is_blank_or_tab(*p)) ++p;
  return p;
}

}  // namespace zorim::numchars

#endif
