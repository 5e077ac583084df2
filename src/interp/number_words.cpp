// Number words shared by the expression engine and the operator commands.
#include "interp/number_words.h"

#include "support/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace zorim {

int64_t read_operand_int(const char* text, bool* unknown_type) {
  if (unknown_type) *unknown_type = false;
  if (text[0] == '0' || text[0] == '&') {
    const char kind = static_cast<char>(text[1] | 0x20);
    if (kind == (text[0] == '0' ? 'x' : 'h')) return hex_to_int64(text);
    if (kind == 'b') return bin_to_int64(text);
    if (text[0] == '0') return kind == 'o' ? oct_to_int64(text) : dec_to_int64_wrap(text, nullptr);
    if (unknown_type) *unknown_type = true;
    return 0;
  }
  return dec_to_int64_wrap(text, nullptr);
}

namespace {

// Counters and sums are written on every pass of a loop: digits go out two at a time (kDigitPairs),
// and a number past eight digits as 32-bit halves, which divide faster than one 64-bit value.

// Compares, not divisions: the usual values are short.
unsigned decimal_digits(uint32_t v) {
  if (v < 10) return 1;
  if (v < 100) return 2;
  if (v < 1000) return 3;
  if (v < 10000) return 4;
  unsigned n = 5;
  for (v /= 100000; v; v /= 10) ++n;
  return n;
}

// `v` in exactly as many digits as it has, ending at `end`.
void put_digits(char* end, uint32_t v) {
  for (; v >= 100; v /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
  }
  if (v >= 10) {
    std::memcpy(end - 2, kDigitPairs + 2 * v, 2);
  } else {
    end[-1] = static_cast<char>('0' + v);
  }
}

// `v` (below 10^8) in exactly eight digits, zeros in front, from `p`.
void put_eight_digits(char* p, uint32_t v) {
  const uint32_t high = v / 10000, low = v % 10000;
  std::memcpy(p, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(p + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(p + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(p + 6, kDigitPairs + 2 * (low % 100), 2);
}

// The digits of `u` from `p`, terminated; the end of the digits.
char* write_digits(char* p, uint64_t u) {
  constexpr uint64_t kEight = 100000000;
  if (u < 1000) {  // counts and depths, most often: no loop
    if (u >= 100) {
      *p++ = static_cast<char>('0' + u / 100);
      u %= 100;
      std::memcpy(p, kDigitPairs + 2 * u, 2);
      p += 2;
    } else if (u >= 10) {
      std::memcpy(p, kDigitPairs + 2 * u, 2);
      p += 2;
    } else {
      *p++ = static_cast<char>('0' + u);
    }
  } else if (u < kEight) {
    const unsigned n = decimal_digits(static_cast<uint32_t>(u));
    put_digits(p + n, static_cast<uint32_t>(u));
    p += n;
  } else if (u < kEight * kEight) {
    const auto high = static_cast<uint32_t>(u / kEight);
    const unsigned n = decimal_digits(high);
    put_digits(p + n, high);
    put_eight_digits(p + n, static_cast<uint32_t>(u % kEight));
    p += n + 8;
  } else {
    // Products and sums of large numbers: at most four digits above sixteen.
    const auto high = static_cast<uint32_t>(u / (kEight * kEight));
    const uint64_t rest = u % (kEight * kEight);
    const unsigned n = decimal_digits(high);
    put_digits(p + n, high);
    put_eight_digits(p + n, static_cast<uint32_t>(rest / kEight));
    put_eight_digits(p + n + 8, static_cast<uint32_t>(rest % kEight));
    p += n + 16;
  }
  *p = 0;
  return p;
}

}  // namespace

size_t write_int(char* out, int64_t value) {
  char* p = out;
  auto u = static_cast<uint64_t>(value);
  if (value < 0) {
    *p++ = '-';
    u = 0 - u;
  }
  return static_cast<size_t>(write_digits(p, u) - out);
}

size_t write_uint(char* out, uint64_t value) { return static_cast<size_t>(write_digits(out, value) - out); }

size_t write_real(char* out, double value) {
  const char* special = std::isnan(value) ? "nan" : std::isinf(value) ? (value < 0 ? "-inf" : "inf") : nullptr;
  if (special) {
    std::strcpy(out, special);
    return std::strlen(special);
  }
  int n = std::snprintf(out, kRealTextSize, "%.15f", value);
  return n < 0 ? 0 : static_cast<size_t>(n);
}

bool is_relation(const char* op) {
  if ((op[0] == '<' || op[0] == '>') && (!op[1] || (op[1] == '=' && !op[2]))) return true;
  return (op[0] == '=' || op[0] == '!') && op[1] == '=' && !op[2];
}

}  // namespace zorim
