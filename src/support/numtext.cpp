// Number text: classifying number words, the decimal and real word readers, and reading and
// writing integers in bases 2..32 and the prefixed forms (0x/&h, 0b/&b, 0o).
#include "support/numtext.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/heapstr.h"
#include "support/numchars.h"

using namespace zorim::numchars;

namespace {

constexpr uint64_t kInt64Magnitude = static_cast<uint64_t>(INT64_MAX) + 1;  // |INT64_MIN|

// Heap copy of a local text through the heap-string routines (null when memory runs out).
char* heap_text(const char* text) {
  char* s = nullptr;
  return strappend(&s, text, 0);
}

// Skips blanks, tabs and an optional "&h"/"0x" (any case).
const char* skip_hex_prefix(const char* p) {
  p = skip_blanks_tabs(p);
  // (c | 0x20) folds 'H' and 'X' to lower case; the two prefix chars are skipped only as a pair.
  if ((p[0] == '&' && (p[1] | 0x20) == 'h') || (p[0] == '0' && (p[1] | 0x20) == 'x')) p += 2;
  return p;
}

// Digit value in the set "0123456789ABCDEFX" (any case), -1 outside it.
int base_set_value(char c) {
  // 'X' reads as 16, too big for any base up to 16, so it ends a digit run: "0x1F" in base 16
  // reads 31.
  if (c == 'x' || c == 'X') return 16;
  return hex_value(c);
}

// The common start of decimal and real words: white space, then an optional sign.
const char* skip_white_and_sign(const char* p, bool& negative) {
  while (is_white(*p)) ++p;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  return p;
}

}  // namespace

extern "C" {

// ---- Classifying ----

int is_numeric_text(const char* text) {
  // Blanks and tabs may lead, a sign must be followed by a digit or point, then only digits and at
  // most one point, with at least one digit: "-.5" passes, "." and "1.2.3" and a trailing space
  // fail.
  if (!text) return 0;
  const char* p = skip_blanks_tabs(text);
  if (*p == '+' || *p == '-') {
    ++p;
    if (!is_digit(*p) && *p != '.') return 0;
  }
  int digits = 0, dots = 0;
  for (; *p; ++p) {
    if (is_digit(*p)) {
      ++digits;
    } else if (*p == '.') {
      if (++dots > 1) return 0;
    } else {
      return 0;
    }
  }
  return digits > 0;
}

int is_integer_text(const char* text) {
  if (!text) return 0;
  const char* p = skip_blanks_tabs(text);
  if (*p == '+' || *p == '-') ++p;
  if (!*p) return 0;
  for (; *p; ++p)
    if (!is_digit(*p)) return 0;
  return 1;
}

// No leading blanks, and exactly one point: "5." and ".5" pass, "5" fails.
int is_decimal_text(const char* text) {
  if (!text) return 0;
  const char* p = text;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0, dots = 0;
  for (; *p; ++p) {
    if (is_digit(*p)) {
      ++digits;
    } else if (*p == '.') {
      ++dots;
    } else {
      return 0;
    }
  }
  return digits > 0 && dots == 1;
}

// Checks chars only: signs may stand anywhere and repeat, and an empty text passes.
int is_number_chars(const char* text) {
  if (!text) return 0;
  int dots = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '.') {
      // A leading "." is allowed besides the one point.
      if (p != text && ++dots > 1) return 0;
    } else if (!is_digit(c) && c != '+' && c != '-') {
      return 0;
    }
  }
  return 1;
}

// 0 for no number, 2 for a plain number with one point, 1 otherwise: "12" and "0x1F" give 1, ".5"
// gives 2, a second point answers 1 at once so "1.2.3" gives 1, while "0xF" gives 0.
int number_kind(const char* text) {
  if (!text) return 0;
  const char* p = skip_blanks_tabs(text);
  if (*p == '+' || *p == '-') ++p;
  int dots = 0;
  if (*p == '.') {
    dots = 1;
    ++p;
  }
  if (!is_digit(*p)) return 0;
  for (; *p; ++p) {
    if (is_digit(*p)) {
      char next = p[1];
      if ((next == 'x' || next == 'X' || next == 'b' || next == 'o' || next == 'r') &&
          is_digit(p[2]))
        return 1;
    } else if (*p == '.') {
      if (++dots == 2) return 1;
    } else {
      return 0;
    }
  }
  return dots == 1 ? 2 : 1;
}

// ---- Decimal and real words ----

int64_t dec_to_int64(const char* text, const char** end) {
  // Saturates at INT64_MAX or INT64_MIN; end lands past the digits, or stays at text when no digit
  // starts it.
  if (end) *end = text;
  if (!text) return 0;
  bool negative = false;
  const char* p = skip_white_and_sign(text, negative);
  if (!is_digit(*p)) return 0;
  const uint64_t limit = negative ? kInt64Magnitude : static_cast<uint64_t>(INT64_MAX);
  uint64_t magnitude = 0;
  for (; is_digit(*p); ++p) {
    unsigned d = static_cast<unsigned>(*p - '0');
    // Once magnitude reaches limit it stays there, since limit exceeds (limit - d) / 10;
    // "9223372036854775808" gives INT64_MAX, and with '-' INT64_MIN.
    magnitude = magnitude > (limit - d) / 10 ? limit : magnitude * 10 + d;
  }
  if (end) *end = p;
  if (!negative) return static_cast<int64_t>(magnitude);
  return magnitude == kInt64Magnitude ? INT64_MIN : -static_cast<int64_t>(magnitude);
}

// Same grammar as dec_to_int64, but the value wraps modulo 2^64 instead of saturating.
int64_t dec_to_int64_wrap(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0;
  bool negative = false;
  const char* p = skip_white_and_sign(text, negative);
  if (!is_digit(*p)) return 0;
  uint64_t value = 0;
  for (; is_digit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  if (end) *end = p;
  return static_cast<int64_t>(negative ? 0 - value : value);
}

int32_t dec_to_int32(const char* text, const char** end) {
  int64_t v = dec_to_int64(text, end);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The low 32 bits of the saturated 64-bit value: "4294967297" gives 1, and any text past INT64_MAX
// gives -1 from INT64_MAX's low bits.
int32_t dec_to_int32_mod(const char* text, const char** end) {
  return static_cast<int32_t>(static_cast<uint32_t>(dec_to_int64(text, end)));
}

// White space, a sign, digits with an optional point and fraction (at least one digit in all),
// then an exponent only when a digit follows its sign; otherwise end stays before the 'e'.
double text_to_real(const char* text, const char** end) {
  if (end) *end = text;
  if (!text) return 0;
  bool negative = false;
  const char* p = skip_white_and_sign(text, negative);
  const char* mantissa = p;
  // Decimal exponent of the first non-zero mantissa digit, to tell overflow from underflow.
  long lead = 0;
  bool seen_nonzero = false;
  int digits = 0;
  // Each digit after the first non-zero one raises lead: "123" gives 2, while the fraction loop
  // gives "0.05" a lead of -2.
  for (; is_digit(*p); ++p, ++digits) {
    if (seen_nonzero)
      ++lead;
    else if (*p != '0')
      seen_nonzero = true;
  }
  if (*p == '.') {
    ++p;
    for (long place = -1; is_digit(*p); ++p, ++digits, --place)
      if (!seen_nonzero && *p != '0') {
        seen_nonzero = true;
        lead = place;
      }
  }
  if (digits == 0) return 0;
  long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    bool exp_negative = false;
    if (*q == '+' || *q == '-') exp_negative = *q++ == '-';
    if (is_digit(*q)) {
      // The cap keeps exponent from overflowing a long and lies far past any double's range.
      for (; is_digit(*q); ++q)
        if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
      if (exp_negative) exponent = -exponent;
      p = q;
    }
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(mantissa, p, value);
  // from_chars leaves value untouched when out of range, so the sign of lead + exponent picks
  // infinity or zero: "1e400" gives HUGE_VAL, "1e-400" gives 0.
  if (ec == std::errc::result_out_of_range) {
    value = seen_nonzero && lead + exponent >= 0 ? HUGE_VAL : 0.0;
  } else if (ec != std::errc() || ptr != p) {
    value = 0;  // cannot happen for the grammar checked above
  }
  if (end) *end = p;
  return negative ? -value : value;
}

// ---- Bases ----

char* itoa_base(int value, char* buffer, int buffer_length, int base) {
  // Lower-case digits up to 'v'; the int is widened so INT_MIN's magnitude fits, and buffer_length
  // counts the NUL, so 255 in base 16 needs 3; a short buffer or bad base leaves an empty text.
  if (!buffer || buffer_length < 1) return buffer;
  buffer[0] = 0;
  if (base < 2 || base > 32) return buffer;
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  char reversed[40];
  int n = 0;
  int64_t wide = value;
  uint64_t magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
  do {
    reversed[n++] = kDigits[magnitude % static_cast<unsigned>(base)];
    magnitude /= static_cast<unsigned>(base);
  } while (magnitude);
  if (value < 0) reversed[n++] = '-';
  if (n + 1 > buffer_length) return buffer;
  for (int i = 0; i < n; ++i) buffer[i] = reversed[n - 1 - i];
  buffer[n] = 0;
  return buffer;
}

// Reads from the end: chars outside the set are skipped, then the rightmost run of digits valid in
// base is summed; "12 34" in base 10 gives 34, and "10a" gives 0 because 'a' is in the set but not
// below 10.
int64_t base_text_to_int64(const char* text, short base) {
  if (!text || base < 2 || base > 16) return 0;
  const char* p = text + std::strlen(text);
  while (p > text && base_set_value(p[-1]) < 0) --p;
  uint64_t value = 0, weight = 1;
  for (; p > text; --p) {
    int d = base_set_value(p[-1]);
    if (d < 0 || d >= base) break;
    value += static_cast<uint64_t>(d) * weight;  // long texts wrap, by design
    weight *= static_cast<uint64_t>(base);
  }
  return static_cast<int64_t>(value);
}

// Upper-case digits, zero-padded to width (capped at 65, never cut), null for a bad base: 255 in
// base 2 with width 10 gives "0011111111".
char* int64_to_base_text(uint64_t value, short base, short width) {
  if (base < 2 || base > 16) return nullptr;
  static const char kDigits[] = "0123456789ABCDEF";
  char reversed[66];
  int n = 0;
  do {
    reversed[n++] = kDigits[value % static_cast<unsigned>(base)];
    value /= static_cast<unsigned>(base);
  } while (value);
  int total = width > 65 ? 65 : width;
  if (total < n) total = n;
  char out[66];
  int pad = total - n;
  std::memset(out, '0', static_cast<size_t>(pad));
  for (int i = 0; i < n; ++i) out[pad + i] = reversed[n - 1 - i];
  out[total] = 0;
  return heap_text(out);
}

// Takes at most eight chars after the prefix; any non-digit among them, or a value above
// INT32_MAX, gives 0: "7FFFFFFF" gives INT32_MAX, "80000000" and "FFz" give 0.
int32_t hex_to_int32(const char* text) {
  if (!text) return 0;
  const char* p = skip_hex_prefix(text);
  int count = 0;
  while (count < 8 && p[count]) ++count;
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    int d = hex_value(p[i]);
    uint32_t shifted = static_cast<uint32_t>(d) << (4 * (count - 1 - i));
    // A non-digit, or a top digit of 8 or more in eight digits, would read as negative.
    if (d < 0 || shifted > static_cast<uint32_t>(INT32_MAX)) return 0;
    value |= shifted;
  }
  return static_cast<int32_t>(value);
}

// Stops at the first non-hex char; a 17th digit gives 0, and sixteen digits may read negative, as
// "FFFFFFFFFFFFFFFF" gives -1.
int64_t hex_to_int64(const char* text) {
  if (!text) return 0;
  const char* p = skip_hex_prefix(text);
  uint64_t value = 0;
  int digits = 0;
  for (; hex_value(*p) >= 0; ++p) {
    if (++digits > 16) return 0;
    value = value << 4 | static_cast<unsigned>(hex_value(*p));
  }
  return static_cast<int64_t>(value);
}

// No blanks are skipped; any char but 0 or 1, or a 65th digit, gives 0.
int64_t bin_to_int64(const char* text) {
  if (!text) return 0;
  const char* p = text;
  if ((p[0] == '0' || p[0] == '&') && (p[1] == 'b' || p[1] == 'B')) p += 2;
  uint64_t value = 0;
  int digits = 0;
  for (; *p; ++p) {
    if ((*p != '0' && *p != '1') || ++digits > 64) return 0;
    value = value << 1 | static_cast<unsigned>(*p - '0');
  }
  return static_cast<int64_t>(value);
}

// Writes the n most significant bits, top first: value 1 with n 8 gives "00000000"; buffer needs n
// + 1 bytes.
char* int64_to_bin(int64_t value, char* buffer, int n) {
  if (!buffer) return nullptr;
  if (n < 0) n = 0;
  if (n > 64) n = 64;
  uint64_t bits = static_cast<uint64_t>(value);
  for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>('0' + ((bits >> (63 - i)) & 1));
  buffer[n] = 0;
  return buffer;
}

// Negative values print as their 64-bit unsigned pattern, and the text ends with a newline.
char* int64_to_oct(int64_t value, short prefix) {
  char text[32];
  std::snprintf(text, sizeof text, prefix ? "0o%" PRIo64 "\n" : "%" PRIo64 "\n",
                static_cast<uint64_t>(value));
  return heap_text(text);
}

int64_t oct_to_int64(const char* text) {
  if (!text) return 0;
  const char* p = skip_blanks_tabs(text);
  if (p[0] == '0' && (p[1] | 0x20) == 'o') p += 2;
  uint64_t value = 0;
  for (int digits = 0; digits < 43 && *p >= '0' && *p <= '7'; ++p, ++digits)
    value = value << 3 | static_cast<unsigned>(*p - '0');  // 43 digits wrap, by design
  return static_cast<int64_t>(value);
}

// Up to three octal digits after blanks and tabs, kept to the low byte: "777" gives 255 and "400"
// gives 0; digits_out gets how many were read.
int parse_octal3(const char* text, int* digits_out) {
  int value = 0, digits = 0;
  if (text) {
    for (const char* p = skip_blanks_tabs(text); digits < 3 && *p >= '0' && *p <= '7'; ++p) {
      value = value * 8 + (*p - '0');
      ++digits;
    }
  }
  if (digits_out) *digits_out = digits;
  return value & 0xFF;
}

}  // extern "C"
