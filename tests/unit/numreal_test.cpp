// Rounding, truncation, the exact split of large products, Fibonacci numbers and bit reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "support/numtext.h"

namespace {

// Any comparison with NaN is false, so NaN results are checked with std::isnan rather than
// EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Halves are decided by the value's decimal text, not by the stored double. 2.345 and 1.005 are
// stored just below their text yet still round up. A value whose scaled product is not finite, or
// which is already whole, comes back unchanged.
TEST(Reals, RoundPlacesHalfAwayFromZero) {
  struct Case {
    double x;
    short n;
    double expected;
  };
  const Case cases[] = {
      {2.345, 2, 2.35},  // stored just below 2.345; rounds as its decimal text reads
      {1.005, 2, 1.01},   {-2.5, 0, -3},
      {2.5, 0, 3},        {2.4, 0, 2},
      {-2.345, 2, -2.35}, {9.995, 2, 10},
      {0.5, 0, 1},        {0.04, 1, 0},
      {0.0004, 2, 0},     {123.456, -3, 123},  // a negative count is 0
      {1.5, 400, 1.5},                         // x * 10^400 is not finite: x unchanged
      {1e300, 20, 1e300}, {4503599627370497.0, 2, 4503599627370497.0},  // already whole
      {0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
    EXPECT_EQ(round_places(c.x, c.n), c.expected);
  }
  EXPECT_TRUE(std::isnan(round_places(kNaN, 2)));
  // Infinity passes through unchanged.
  EXPECT_EQ(round_places(HUGE_VAL, 2), HUGE_VAL);
}

TEST(Reals, RoundPlacesOnTheBinaryProduct) {
  struct Case {
    double x;
    short n;
    double expected;
  };
  const Case cases[] = {
      {1.005, 2, 1.00},  {0.285, 2, 0.28},   // stored just below: the product's fraction is under .5
      {-1.005, 2, -1.00}, {2.345, 2, 2.35},  // stored just above
      {2.5, 0, 3},        {-2.5, 0, -3},      {0.125, 2, 0.13}, {123.456, -3, 123},
      {1.5, 400, 1.5},    {1e300, 20, 1e300}, {4503599627370497.0, 2, 4503599627370497.0},
      {0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
    EXPECT_EQ(round_places_product(c.x, c.n), c.expected);
  }
  EXPECT_TRUE(std::isnan(round_places_product(kNaN, 2)));
}

// The sign stays on both parts, so -1.75 splits into -1 and -0.75, and the split is exact past
// 32-bit range. trunc_to_int64 cuts toward zero, saturates at INT64_MAX and INT64_MIN, and maps
// NaN to 0.
TEST(Reals, TruncationAndParts) {
  EXPECT_EQ(frac_real(3000000000.25), 0.25);  // beyond 32 bits
  EXPECT_EQ(frac_real(-1.75), -0.75);
  EXPECT_EQ(frac_real(HUGE_VAL), 0.0);
  EXPECT_EQ(int_part_real(-1.75), -1.0);
  EXPECT_EQ(int_part_real(3000000000.25), 3000000000.0);

  EXPECT_EQ(trunc_to_int64(1e300), INT64_MAX);
  EXPECT_EQ(trunc_to_int64(-1e300), INT64_MIN);
  EXPECT_EQ(trunc_to_int64(kNaN), 0);
  EXPECT_EQ(trunc_to_int64(-2.9), -2);
  // Doubles just below 2^63 are spaced 1024 apart, so 2^63 − 1024 = 9223372036854774784 is the
  // largest one that converts exactly. 2^63 itself is past INT64_MAX and saturates.
  EXPECT_EQ(trunc_to_int64(9223372036854774784.0), 9223372036854774784);
  EXPECT_EQ(trunc_to_int64(9223372036854775808.0), INT64_MAX);

  EXPECT_EQ(sign_real(-0.1), -1);
  EXPECT_EQ(sign_real(0.0), 0);
  EXPECT_EQ(sign_real(7), 1);
  // NaN has no sign and gives 0, just as zero does.
  EXPECT_EQ(sign_real(kNaN), 0);
  EXPECT_EQ(square_real(-3), 9);
  EXPECT_EQ(abs_real(-3.5), 3.5);

  // 12.5 is written as "12.500000000000000", which is 18 chars. For 1e308 the count is 309 integer
  // digits plus the point and 15 decimals.
  EXPECT_EQ(significant_length(0.25), 15);  // "0.250000000000000" less "0."
  EXPECT_EQ(significant_length(0.05), 14);
  EXPECT_EQ(significant_length(12.5), 18);
  EXPECT_EQ(significant_length(0), 0);
  EXPECT_EQ(significant_length(1e308), 309 + 16);  // needs more than any small buffer
}

// A split is printed as int_part, then frac_zeros zeros, then frac_digits. For 2.5 × 0.02 that is
// 0, one zero and 50000000000000. All three fields start at 7, so a failed call must be seen to
// zero int_part and frac_digits.
std::string product_text(double a, double b) {
  real_split s{7, 7, 7};
  if (!split_real_exact(a, b, &s)) {
    EXPECT_EQ(s.int_part, 0);
    EXPECT_EQ(s.frac_digits, 0);
    return "overflow";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%lld.%s%lld", static_cast<long long>(s.int_part),
                std::string(static_cast<size_t>(s.frac_zeros), '0').c_str(),
                static_cast<long long>(s.frac_digits));
  return text;
}

// The call succeeds only when the product's integer part fits int64. 3037000499² =
// 9223372030926249001 fits, but 3037000500² = 9223372037000250000 is past INT64_MAX. A negative
// product, infinity or a null output fails. Two negatives multiply to a positive, so they succeed.
TEST(Reals, SplitRealExact) {
  EXPECT_EQ(product_text(2147483647.0, 2147483647.0), "4611686014132420609.0");
  EXPECT_EQ(product_text(3000000000.5, 3000000000.5), "9000000003000000000.250000000000000");
  EXPECT_EQ(product_text(2.5, 0.02), "0.050000000000000");  // zeros kept after the point
  EXPECT_EQ(product_text(-3000000000.5, -3000000000.5), "9000000003000000000.250000000000000");
  EXPECT_EQ(product_text(3037000499.0, 3037000499.0), "9223372030926249001.0");
  EXPECT_EQ(product_text(4294967296.0, 4294967296.0), "overflow");
  EXPECT_EQ(product_text(1e300, 1e300), "overflow");
  EXPECT_EQ(product_text(3037000500.0, 3037000500.0), "overflow");
  EXPECT_EQ(product_text(-3000000000.0, 2.0), "overflow");  // negative: no split
  EXPECT_EQ(product_text(HUGE_VAL, 2.0), "overflow");
  EXPECT_EQ(split_real_exact(1, 1, nullptr), 0);
}

// fib_iterative is exact through F(93), which needs unsigned 64 bits, and gives 0 from F(94) on
// and for n below 1. fib_lookup must match it across 1..95, and fib_recursive must match it
// through n = 20.
TEST(Fibonacci, AllThreeAgree) {
  EXPECT_EQ(fib_iterative(92), 7540113804746346429u);
  EXPECT_EQ(fib_iterative(93), 12200160415121876738u);  // beyond int64
  EXPECT_EQ(fib_iterative(94), 0u);
  EXPECT_EQ(fib_iterative(0), 0u);
  EXPECT_EQ(fib_iterative(-5), 0u);
  EXPECT_EQ(fib_lookup(-1), 0u);
  EXPECT_EQ(fib_lookup(0), 0u);
  EXPECT_EQ(fib_lookup(INT32_MIN), 0u);
  for (int n = 1; n <= 95; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(fib_lookup(n), fib_iterative(n));
    if (n <= 20) {
      EXPECT_EQ(fib_recursive(n), fib_iterative(n));
    }
  }
  EXPECT_EQ(fib_lookup(80), 23416728348467685u);
  EXPECT_EQ(fib_recursive(0), 0u);
  EXPECT_EQ(fib_recursive(-3), 0u);
}

// Each width reverses only its own bits. Bit 32 of a 64-bit value lands on bit 31, and 0x00F1
// (0000 0000 1111 0001) reversed in 16 bits is 0x8F00. A null pointer passed to swap_ints leaves
// the other value as it was.
TEST(Bits, Reversal) {
  EXPECT_EQ(reverse_bits64(uint64_t{1} << 32), uint64_t{1} << 31);
  EXPECT_EQ(reverse_bits64(1), uint64_t{1} << 63);
  EXPECT_EQ(reverse_bits8(1), 128);
  EXPECT_EQ(reverse_bits8(0x0F), 0xF0);
  EXPECT_EQ(reverse_bits16(1), 0x8000);
  EXPECT_EQ(reverse_bits16(0x00F1), 0x8F00);
  EXPECT_EQ(reverse_bits32(1), 0x80000000u);
  EXPECT_EQ(reverse_bits32(0x12345678u), 0x1E6A2C48u);
  int a = 1, b = 2;
  swap_ints(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  swap_ints(&a, nullptr);
  EXPECT_EQ(a, 2);
}

}  // namespace
