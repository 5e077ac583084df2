// Small text routines the string families share: ASCII case, trimming in place
// and the length limit of built texts.
#pragma once

#include "interp/command_kit.h"
#include "interp/messages.h"
#include "interp/short_moves.h"
#include "interp/value_store.h"
#include "interp/zorim.h"
#include "support/heapstr.h"
#include "support/numtext.h"
#include "support/strsearch.h"
#include "support/textscan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorim::strings {

// The longest text a command builds: lengths are 32-bit counts everywhere.
inline constexpr int64_t kTextLimit = INT32_MAX - 1;

// Eight bytes at a time: the bytes within [low, high] (ASCII letters of one case), as a mask of
// their case bit. The sums stay within each byte: only the low seven bits take part.
template <char kLow, char kHigh>
inline uint64_t case_bits_between(uint64_t x) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const uint64_t low = x & ~kHighs;
  const uint64_t from_low = low + (0x80 - kLow) * kOnes;     // high bit: at least kLow
  const uint64_t past_high = low + (0x7F - kHigh) * kOnes;   // high bit: past kHigh
  return (from_low & ~past_high & ~x & kHighs) >> 2;         // and the byte itself below 0x80
}

inline uint64_t lower_block(uint64_t x) { return x | case_bits_between<'A', 'Z'>(x); }
inline uint64_t upper_block(uint64_t x) { return x & ~case_bits_between<'a', 'z'>(x); }

// Writes n bytes of `from`, each mapped by `block`, to `to` (which is `from` itself or lies apart
// from it). `block` leaves a mapped byte as it is: the last block may overlap the one before it.
template <uint64_t (*kBlock)(uint64_t)>
inline void map_blocks(char* to, const char* from, size_t n) {
  uint64_t x;
  if (n < 8) {
    for (size_t i = 0; i < n; ++i) {
      x = static_cast<unsigned char>(from[i]);
      to[i] = static_cast<char>(kBlock(x));
    }
    return;
  }
  for (size_t i = 0; i + 8 < n; i += 8) {
    std::memcpy(&x, from + i, 8);
    x = kBlock(x);
    std::memcpy(to + i, &x, 8);
  }
  std::memcpy(&x, from + n - 8, 8);
  x = kBlock(x);
  std::memcpy(to + n - 8, &x, 8);
}

inline void lower_in_place(char* text, size_t n) { map_blocks<lower_block>(text, text, n); }
inline void upper_in_place(char* text, size_t n) { map_blocks<upper_block>(text, text, n); }

// Reverses n bytes in place, eight from each end at a time while sixteen remain.
inline void reverse_in_place(char* text, size_t n) {
  size_t lo = 0, hi = n;
  for (; hi - lo >= 16; lo += 8, hi -= 8) {
    uint64_t a, b;
    std::memcpy(&a, text + lo, 8);
    std::memcpy(&b, text + hi - 8, 8);
    a = __builtin_bswap64(a);
    b = __builtin_bswap64(b);
    std::memcpy(text + lo, &b, 8);
    std::memcpy(text + hi - 8, &a, 8);
  }
  std::reverse(text + lo, text + hi);
}

// Writes n bytes of `from` in reverse order to `to`, which lies apart from it.
inline void reverse_copy(char* to, const char* from, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, from + n - i - 8, 8);
    x = __builtin_bswap64(x);
    std::memcpy(to + i, &x, 8);
  }
  for (; i < n; ++i) to[i] = from[n - 1 - i];
}

// dec_to_int32 of a word, read directly when it is at most nine plain digits before anything else.
inline int32_t word_int32(const char* word) {
  auto digit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); };
  if (digit(word[0]) > 9) return dec_to_int32(word, nullptr);
  int32_t value = static_cast<int32_t>(digit(word[0]));
  for (int i = 1; i < 9; ++i) {
    const unsigned d = digit(word[i]);
    if (d > 9) return value;
    value = value * 10 + static_cast<int32_t>(d);
  }
  return dec_to_int32(word, nullptr);
}

// Whether a word is "end" in any ASCII case.
inline bool is_end_word(const char* word) {
  return (word[0] | 0x20) == 'e' && (word[1] | 0x20) == 'n' && (word[2] | 0x20) == 'd' && word[3] == 0;
}

// Blank, TAB, LF, CR: what the trims without a set remove.
inline constexpr std::string_view kWhiteSet = " \t\n\r";

// The part of `text` left after removing set characters from the chosen ends.
inline std::string_view trim_view(std::string_view text, const text::CharSet& set, bool left, bool right) {
  size_t first = 0, last = text.size();
  if (left)
    while (first < last && set.has(text[first])) ++first;
  if (right)
    while (last > first && set.has(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Moves `part` (a view into `text`) to the front of `text`; answers its length.
inline size_t keep_part(char* text, std::string_view part) {
  if (part.data() != text && !part.empty()) std::char_traits<char>::move(text, part.data(), part.size());
  return part.size();
}

// A heap text of n bytes `c`; null past kTextLimit or when memory is refused (nothing allocated
// for a length past the limit).
inline char* fill_text(int64_t n, char c) {
  if (n < 0 || n > kTextLimit) return nullptr;
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!text) return nullptr;
  std::memset(text, c, static_cast<size_t>(n));
  text[n] = 0;
  return text;
}

// Makes a heap text the result without copying it again.
inline void take_result(zorimInterpreter* interp, char* heap_text) {
  std::free(*result_field(interp));
  interp->result = heap_text;
}

// A heap text built by appends and handed over whole (to the result, say): large texts are built
// once, where they end up. It grows by realloc, which moves a large block's pages rather than
// copying them. After memory is refused every append is ignored and failed() answers true.
class HeapText {
 public:
  HeapText() = default;
  ~HeapText() { std::free(data_); }
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;

  void reserve(size_t n) {
    if (n > cap_) grow_to(n);
  }
  void append(const char* text, size_t n) {
    if (n > cap_ - size_ && !grow_to(size_ + n)) return;
    if (n) std::memcpy(data_ + size_, text, n);
    size_ += n;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void push(char c) {
    if (size_ == cap_ && !grow_to(size_ + 1)) return;
    data_[size_++] = c;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool failed() const { return failed_; }
  // The terminated text, now the caller's to free; null when memory was refused.
  char* release() {
    if (failed_ || (!data_ && !grow_to(0))) return nullptr;
    data_[size_] = 0;
    char* text = data_;
    data_ = nullptr;
    size_ = cap_ = 0;
    return text;
  }

 private:
  // Room for n bytes and a terminator.
  bool grow_to(size_t n) {
    if (failed_) return false;
    const size_t cap = std::max(n, cap_ + cap_ / 2 + 32);
    char* grown = static_cast<char*>(std::realloc(data_, cap + 1));
    if (!grown) {
      failed_ = true;
      return false;
    }
    data_ = grown;
    cap_ = cap;
    return true;
  }
  char* data_ = nullptr;
  size_t size_ = 0, cap_ = 0;
  bool failed_ = false;
};

// result_space's quick case, inline: the result's own block when its recorded room stands, is
// short (so never far too large) and does not hold `source`; else null.
inline char* quick_result_space(zorimInterpreter* interp, size_t n, const char* source) {
  constexpr size_t kShortRoom = 4096;
  const detail::ResultRoom& r = detail::g_result_room;
  char* block = interp->result;
  if (!block || block != r.block || r.interp != interp || n >= r.room || r.room > kShortRoom || result_is_lent(interp))
    return nullptr;
  if (std::less_equal<>()(block, source) && std::less<>()(source, block + r.room)) return nullptr;
  interp->result_kind = 0;
  return block;
}

// See result_space (command_kit.h).
inline char* result_space(zorimInterpreter* interp, size_t n, const char* source) {
  if (char* block = quick_result_space(interp, n, source)) return block;
  return zorim::result_space(interp, n, source);
}

// The result as a copy of `text` (which may lie in the result itself), in the result's block
// when it fits; false, the old result kept, when memory is refused.
inline bool result_text(zorimInterpreter* interp, std::string_view text) {
  if (char* block = quick_result_space(interp, text.size(), text.data())) {
    if (text.size() <= 2) {  // a truth value, a character, a short count
      for (size_t i = 0; i < text.size(); ++i) block[i] = text[i];
    } else {
      move_bytes(block, text.data(), text.size());  // a word's few bytes: no call
    }
    block[text.size()] = 0;
    return true;
  }
  return set_result_copy(interp, text) != nullptr;
}

// The result as the decimal text of a count.
inline void result_count(zorimInterpreter* interp, uint64_t n) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  result_text(interp, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// A text that would pass kTextLimit, or memory refused.
inline int32_t unexpected(Words& w) { return w.fail(msg::kUnexpectedError, w.name()); }

}  // namespace zorim::strings
