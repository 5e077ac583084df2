// Reals (rounding, truncation, the exact split of large products), Fibonacci numbers and bit
// reversal.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/numtext.h"

namespace {

constexpr double kTwo63 = 9223372036854775808.0;

// Truncation of a double known to lie strictly inside the int64 range.
bool fits_int64(double x) { return x > -kTwo63 && x < kTwo63; }

// "%.15f" of any double: 1 sign + 309 integer digits + point + 15 decimals + NUL fit.
struct FixedText {
  char text[400];
  int length;
  explicit FixedText(double x) { length = std::snprintf(text, sizeof text, "%.15f", x); }
};

// Adds the integer part of t to sum and answers its fraction; false on int64 overflow.
bool carry_integer(double t, int64_t& sum, double& fraction) {
  if (!std::isfinite(t) || !fits_int64(t)) return false;
  double whole = std::trunc(t);
  fraction = t - whole;
  return !__builtin_add_overflow(sum, static_cast<int64_t>(whole), &sum);
}

constexpr int kFibTableSize = 81;  // F(0) .. F(80)

struct FibTable {
  uint64_t values[kFibTableSize];
  constexpr FibTable() : values() {
    values[1] = 1;
    for (int i = 2; i < kFibTableSize; ++i) values[i] = values[i - 1] + values[i - 2];
  }
};
constexpr FibTable kFib;

}  // namespace

extern "C" {

// Half away from zero on the shortest decimal text of x, so that 2.345 (stored just below
// 2.345) rounds to 2.35 as the decimal text reads, not to 2.34 as its binary value would.
double round_places(double x, short n) {
  if (x == 0 || !std::isfinite(x)) return x;
  if (n < 0) n = 0;
  char text[64];
  auto res = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
  *res.ptr = 0;
  // text: [-]D[.DDD]e[+-]XX
  const char* p = text;
  bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  int count = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exponent = std::atoi(p + 1);
  // digits[0] stands for 10^exponent; keep the digits down to 10^-n.
  int keep = exponent + 1 + n;
  if (keep >= count) return x;  // already has no more than n decimals
  if (keep < 0) return negative ? -0.0 : 0.0;
  bool up = digits[keep] >= '5';
  int i = keep - 1;
  for (; up && i >= 0; --i) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      up = false;
    }
  }
  // Rebuild as "[1]digits e(exponent - keep + 1)"; a carry out of the top adds a leading 1.
  char rebuilt[64];
  int len = 0;
  if (up) rebuilt[len++] = '1';
  std::memcpy(rebuilt + len, digits, static_cast<size_t>(keep));
  len += keep;
  if (len == 0) rebuilt[len++] = '0';
  len += std::snprintf(rebuilt + len, sizeof rebuilt - static_cast<size_t>(len), "e%d",
                       exponent - keep + 1);
  double result = 0;
  std::from_chars(rebuilt, rebuilt + len, result);
  return negative ? -result : result;
}

// Half away from zero on the binary product x * 10^n, as the value is stored: 1.005 (just
// below) gives 1.00. A product too large to hold a fraction leaves x as it is.
double round_places_product(double x, short n) {
  if (x == 0 || !std::isfinite(x)) return x;
  if (n < 0) n = 0;
  const double scale = std::pow(10.0, n);
  const double product = x * scale;
  if (!std::isfinite(product) || std::fabs(product) >= 4503599627370496.0) return x;  // 2^52
  double whole;
  const double fraction = std::modf(product, &whole);
  if (x >= 0 && fraction >= 0.5) whole += 1;
  else if (x < 0 && fraction <= -0.5) whole -= 1;
  return whole / scale;
}

double frac_real(double x) {
  double whole;
  return std::modf(x, &whole);
}

double int_part_real(double x) {
  double whole;
  std::modf(x, &whole);
  return whole;
}

int sign_real(double x) { return (x > 0) - (x < 0); }

int64_t trunc_to_int64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= kTwo63) return INT64_MAX;
  if (x <= -kTwo63) return INT64_MIN;
  return static_cast<int64_t>(x);
}

double square_real(double x) { return x * x; }

double abs_real(double x) { return std::fabs(x); }

int significant_length(double x) {
  FixedText fixed(x);
  int skip = 0;
  while (fixed.text[skip] == '0' || fixed.text[skip] == '.') ++skip;
  return fixed.length - skip;
}

int split_real_exact(double a, double b, real_split* out) {
  if (!out) return 0;
  *out = real_split{0, 0, 0};
  if (!std::isfinite(a) || !std::isfinite(b)) return 0;
  if ((a < 0 && b > 0) || (a > 0 && b < 0)) return 0;  // negative products have no split
  double ia, ib;
  double fa = std::modf(a, &ia), fb = std::modf(b, &ib);
  if (!fits_int64(ia) || !fits_int64(ib)) return 0;
  // The integral parts multiply exactly in 64 bits, where the double product would round.
  int64_t whole;
  if (__builtin_mul_overflow(static_cast<int64_t>(ia), static_cast<int64_t>(ib), &whole)) return 0;
  double f1, f2, f3;
  if (!carry_integer(ia * fb, whole, f1) || !carry_integer(ib * fa + f1, whole, f2) ||
      !carry_integer(fa * fb + f2, whole, f3) || whole < 0)
    return 0;
  FixedText fixed(std::fabs(f3));  // fabs: -0.0 would print with a sign
  // fixed.text is "0.ddd..." or, when the fraction rounds up at 15 decimals, "1.000...".
  int zeros = 0;
  int64_t digits = 0;
  if (fixed.text[0] == '1') {
    if (__builtin_add_overflow(whole, 1, &whole)) return 0;
  } else {
    while (fixed.text[2 + zeros] == '0') ++zeros;
    const char* first = fixed.text + 2 + zeros;
    if (*first)
      std::from_chars(first, fixed.text + fixed.length, digits);
    else
      zeros = 0;
  }
  out->int_part = whole;
  out->frac_digits = digits;
  out->frac_zeros = zeros;
  return 1;
}

// ---- Fibonacci ----

uint64_t fib_iterative(int n) {
  if (n <= 0 || n > 93) return 0;
  uint64_t previous = 0, current = 1;
  for (int i = 1; i < n; ++i) {
    uint64_t next = previous + current;
    previous = current;
    current = next;
  }
  return current;
}

uint64_t fib_lookup(int n) {
  if (n < 0) return 0;
  return n < kFibTableSize ? kFib.values[n] : fib_iterative(n);
}

uint64_t fib_recursive(int n) {
  if (n <= 0) return 0;
  if (n <= 2) return 1;
  return fib_recursive(n - 1) + fib_recursive(n - 2);
}

// ---- Bits ----

uint64_t reverse_bits64(uint64_t value) {
  uint64_t result = 0;
  for (int i = 0; i < 64; ++i, value >>= 1) result = result << 1 | (value & 1);
  return result;
}

uint8_t reverse_bits8(uint8_t value) { return static_cast<uint8_t>(reverse_bits64(value) >> 56); }

uint16_t reverse_bits16(uint16_t value) {
  return static_cast<uint16_t>(reverse_bits64(value) >> 48);
}

uint32_t reverse_bits32(uint32_t value) {
  return static_cast<uint32_t>(reverse_bits64(value) >> 32);
}

void swap_ints(int* a, int* b) {
  if (!a || !b) return;
  int t = *a;
  *a = *b;
  *b = t;
}

}  // extern "C"
