// Internal helpers of the text routines: ASCII folding and a byte-set table built from a set text,
// so membership tests stay O(1) without allocating.
#ifndef ZORIM_SUPPORT_CHARSET_H
#define ZORIM_SUPPORT_CHARSET_H

#include <array>
#include <cstring>

namespace zorim::text {

inline unsigned char fold_upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
inline unsigned char fold_lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Membership of bytes in a set text; NUL is never a member. With nocase both cases of an ASCII
// letter of the set are members.
class CharSet {
 public:
  explicit CharSet(const char* set, bool nocase = false) {
    if (!set) return;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(set); *s; ++s) {
      bits_[*s] = true;
      if (nocase) {
        bits_[fold_upper(*s)] = true;
        bits_[fold_lower(*s)] = true;
      }
    }
  }
  bool has(char c) const { return c != 0 && bits_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> bits_{};
};

// Length of text, but at most max: never reads past max bytes.
inline size_t bounded_length(const char* text, size_t max) {
  const void* end = std::memchr(text, 0, max);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : max;
}

// First occurrence of sub (length n > 0) in text, ASCII case-insensitive; null when none.
// Stops at the end of text without measuring it first, so repeated calls along a text stay linear.
inline const char* find_ci(const char* text, const char* sub, size_t n) {
  const unsigned char first = fold_upper(static_cast<unsigned char>(sub[0]));
  for (; *text; ++text) {
    if (fold_upper(static_cast<unsigned char>(*text)) != first) continue;
    size_t i = 1;
    while (i < n && text[i] && fold_upper(static_cast<unsigned char>(text[i])) == fold_upper(static_cast<unsigned char>(sub[i]))) ++i;
    if (i == n) return text;
    if (!text[i]) return nullptr;  // text ran out: no later start can hold sub either
  }
  return nullptr;
}

}  // namespace zorim::text

#endif
