// Internal helpers of the text routines: ASCII folding, a byte-set table built from a set text
// (O(1) membership without allocating) and a substring finder that stays linear however often it
// is called along one text.
#ifndef ZORIM_SUPPORT_TEXTSCAN_H
#define ZORIM_SUPPORT_TEXTSCAN_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace zorim::text {

inline unsigned char fold_upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
inline unsigned char fold_lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Membership of bytes in a set text; NUL is never a member. With nocase both cases of an ASCII
// letter of the set are members.
class CharSet {
 public:
  explicit CharSet(const char* set, bool nocase = false) {
    if (set) add(std::string_view(set), nocase);
  }
  explicit CharSet(std::string_view set, bool nocase = false) { add(set, nocase); }
  bool has(char c) const { return c != 0 && bits_[static_cast<unsigned char>(c)]; }

 private:
  void add(std::string_view set, bool nocase) {
    for (char ch : set) {
      const unsigned char c = static_cast<unsigned char>(ch);
      bits_[c] = true;
      if (nocase) {
        bits_[fold_upper(c)] = true;
        bits_[fold_lower(c)] = true;
      }
    }
  }
  std::array<bool, 256> bits_{};
};

// Length of text, but at most max: never reads past max bytes.
inline size_t bounded_length(const char* text, size_t max) {
  const void* end = std::memchr(text, 0, max);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : max;
}

// Finds a key (exactly or ASCII case-insensitively) by prefix-table matching, so a search costs
// text length plus key length whatever the key, and never measures the text first (repeated calls
// along one text stay linear). The table lives inline for short keys.
class Finder {
 public:
  // key holds n > 0 chars; backward prepares last() instead of next().
  Finder(const char* key, size_t n, bool nocase, bool backward = false);
  Finder(const Finder&) = delete;
  Finder& operator=(const Finder&) = delete;

  // First occurrence at or after text (stops at the terminator); null when none.
  const char* next(const char* text) const;
  // Last occurrence that lies wholly inside text[0, len); null when none.
  const char* last(const char* text, size_t len) const;

 private:
  unsigned char key_at(size_t i) const;
  unsigned char fold(char c) const;
  bool same_at(const char* at) const;

  static constexpr size_t inline_size = 64;
  const char* key_;
  size_t n_;
  bool nocase_;
  bool backward_;
  std::array<uint32_t, inline_size> inline_table_{};
  std::unique_ptr<uint32_t[]> heap_table_;
  const uint32_t* table_ = nullptr;  // null only when the heap could not hold it: plain scan then
};

}  // namespace zorim::text

#endif
