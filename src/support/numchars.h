// ASCII character classes shared by the number-text routines; bytes above 127 are in no class.
#ifndef ZORIM_SUPPORT_NUMCHARS_H
#define ZORIM_SUPPORT_NUMCHARS_H

namespace zorim::numchars {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
inline bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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
