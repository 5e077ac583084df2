// Number classification, the decimal and real word readers, and base conversions.
#include "support/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Holds a heap text from a base writer and releases it with std::free when the scope ends, so an
// early ASSERT return does not leak it.
struct HeapText {
  char* p;
  explicit HeapText(char* text) : p(text) {}
  ~HeapText() { std::free(p); }
};

// Each row gives one text's answers from the five classifiers. Only is_numeric_text allows leading
// blanks (" \t-7", " 1.5"), and is_decimal_text needs a point. is_number_chars also accepts texts
// that are not numbers, such as "", "+", "." and "1-2". number_kind gives 1 for an integer and 2
// for a decimal, and it stops early, so it can report a kind for texts the others refuse.
TEST(NumberClass, TableOfTexts) {
  struct Case {
    const char* text;
    int numeric, integer, decimal, chars, kind;
  };
  const Case cases[] = {
      {"12", 1, 1, 0, 1, 1},    {" \t-7", 1, 1, 0, 0, 1},  // blanks before the sign
      {"-7", 1, 1, 0, 1, 1},    {"1.5", 1, 0, 1, 1, 2},
      {".5", 1, 0, 1, 1, 2},    {"1.", 1, 0, 1, 1, 2},
      {"-.5", 1, 0, 1, 1, 2},   {"+", 0, 0, 0, 1, 0},
      {"-x", 0, 0, 0, 0, 0},    {".", 0, 0, 0, 1, 0},
      {"1.2.3", 0, 0, 0, 0, 1},  // a second "." ends the kind scan with 1
      {".5.", 0, 0, 0, 1, 1},    // a leading "." does not count toward the one allowed
      {"0x1F", 0, 0, 0, 0, 1},   // digit, x, digit: an integer at once
      {"0xF", 0, 0, 0, 0, 0},    // the x is not followed by a digit
      {"12r3", 0, 0, 0, 0, 1},  {"1e5", 0, 0, 0, 0, 0},
      {"abc", 0, 0, 0, 0, 0},   {"5 ", 0, 0, 0, 0, 0},  // trailing blank
      {" 1.5", 1, 0, 0, 0, 2},                          // decimal text takes no leading blank
      {"1-2", 0, 0, 0, 1, 0},   {"", 0, 0, 0, 1, 0},
      {"\xE9", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    EXPECT_EQ(is_numeric_text(c.text), c.numeric);
    EXPECT_EQ(is_integer_text(c.text), c.integer);
    EXPECT_EQ(is_decimal_text(c.text), c.decimal);
    EXPECT_EQ(is_number_chars(c.text), c.chars);
    EXPECT_EQ(number_kind(c.text), c.kind);
  }
  // Every classifier answers 0 for a null text.
  EXPECT_EQ(is_numeric_text(nullptr), 0);
  EXPECT_EQ(is_integer_text(nullptr), 0);
  EXPECT_EQ(is_decimal_text(nullptr), 0);
  EXPECT_EQ(is_number_chars(nullptr), 0);
  EXPECT_EQ(number_kind(nullptr), 0);
}

// dec_to_int64 saturates at the 64-bit limits and dec_to_int32 at the 32-bit limits.
// dec_to_int32_mod keeps the low 32 bits of the 64-bit reading, so 9000000000 − 2·2^32 =
// 410065408. INT64_MAX keeps all ones, which is -1, and INT64_MIN keeps 0.
TEST(DecimalReader, SaturatesAndStopsAtFirstOtherChar) {
  struct Case {
    const char* text;
    int64_t v64;
    int32_t v32, mod;
    int consumed;
  };
  const Case cases[] = {
      {"9000000000", 9000000000, INT32_MAX, 410065408, 10},
      {"-9000000000", -9000000000, INT32_MIN, -410065408, 11},
      {" -12abc", -12, -12, -12, 4},
      {"\n\v\f\r\t+7", 7, 7, 7, 7},
      {"abc", 0, 0, 0, 0},
      {"-", 0, 0, 0, 0},
      {"4294967296", 4294967296, INT32_MAX, 0, 10},
      {"4294967295", 4294967295, INT32_MAX, -1, 10},
      {"9223372036854775807", INT64_MAX, INT32_MAX, -1, 19},
      {"-9223372036854775808", INT64_MIN, INT32_MIN, 0, 20},
      {"99999999999999999999999", INT64_MAX, INT32_MAX, -1, 23},
      {"-99999999999999999999999", INT64_MIN, INT32_MIN, 0, 24},
      {"12 34", 12, 12, 12, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(dec_to_int64(c.text, &end), c.v64);
    // The count includes whitespace and sign, so " -12abc" stops after 4 chars. With no digits, as
    // in "abc" or "-", end stays at the start of the text.
    EXPECT_EQ(end - c.text, c.consumed);
    EXPECT_EQ(dec_to_int32(c.text, nullptr), c.v32);
    EXPECT_EQ(dec_to_int32_mod(c.text, nullptr), c.mod);
  }
  // end starts out non-null so the test can see that a null text clears it.
  const char* end = "x";
  EXPECT_EQ(dec_to_int64(nullptr, &end), 0);
  EXPECT_EQ(end, nullptr);
}

// The reader takes an optional sign, digits with at most one point, and an exponent only when
// digits follow it, so "1e+" consumes just the "1". It does not read "inf", "nan" or a hex prefix
// ("0x10" reads only the 0), and a lone point reads nothing.
TEST(RealReader, GrammarOfWords) {
  struct Case {
    const char* text;
    double value;
    int consumed;
  };
  const Case cases[] = {
      {"1.5", 1.5, 3},   {" -2.5e-1x", -0.25, 8}, {"1e", 1, 1},
      {"1e+", 1, 1},     {"1E3", 1000, 3},        {"0x10", 0, 1},
      {"inf", 0, 0},     {"nan", 0, 0},           {".", 0, 0},
      {"-.", 0, 0},      {".5", 0.5, 2},          {"5.", 5, 2},
      {"1.2.3", 1.2, 3}, {"1e-400", 0, 6},        {"", 0, 0},
      {"+3", 3, 2},      {"2.5e+2", 250, 6},      {"0.0000001e-320", 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    EXPECT_EQ(text_to_real(c.text, &end), c.value);
    EXPECT_EQ(end - c.text, c.consumed);
  }
  // An out-of-range exponent gives ±HUGE_VAL or 0 instead of failing, even when the exponent
  // digits would overflow an integer. The mantissa's scale is combined with the exponent, so
  // 0.00001e309 is 1e304 and a 401-digit mantissa with e-400 comes back as 1.
  EXPECT_EQ(text_to_real("1e400", nullptr), HUGE_VAL);
  EXPECT_EQ(text_to_real("-1e400", nullptr), -HUGE_VAL);
  EXPECT_EQ(text_to_real("0.00001e309", nullptr), 1e304);
  EXPECT_EQ(text_to_real("1e99999999999999999999", nullptr), HUGE_VAL);
  EXPECT_EQ(text_to_real("1e-99999999999999999999", nullptr), 0.0);
  EXPECT_EQ(text_to_real(nullptr, nullptr), 0.0);
  std::string long_mantissa = "1" + std::string(400, '0') + "e-400";
  EXPECT_EQ(text_to_real(long_mantissa.c_str(), nullptr), 1.0);
}

// Switches to a comma-decimal locale where one is installed and checks that "." still acts as the
// point and "," ends the number. The saved name is copied into a std::string because a later
// setlocale call may overwrite the string it returned.
TEST(RealReader, PointWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // A comma-decimal locale may not be installed; the reader must not depend on it either way.
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_EQ(text_to_real("1.5", nullptr), 1.5);
  EXPECT_EQ(text_to_real("1,5", nullptr), 1.0);
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed; checked in the C locale only";
}

// itoa_base writes only within the stated length, sign and terminator included. It leaves an empty
// string when the text does not fit or the base is 0, 1 or 33. INT32_MIN in base 2 needs a sign,
// 32 digits and a terminator, 34 bytes in all.
TEST(Bases, ItoaBase) {
  struct Case {
    int value, length, base;
    const char* text;
  };
  const Case cases[] = {
      {255, 33, 16, "ff"},
      {-255, 33, 16, "-ff"},
      {0, 33, 2, "0"},
      {31, 33, 32, "v"},
      {INT32_MIN, 34, 2, "-10000000000000000000000000000000"},
      {INT32_MIN, 33, 2, ""},  // needs 34 bytes with the sign and terminator
      {INT32_MIN, 32, 2, ""},
      {INT32_MIN, 33, 16, "-80000000"},
      {5, 2, 10, "5"},  // the text fits: the buffer length is enough
      {55, 2, 10, ""},
      {5, 33, 0, ""},
      {5, 33, 1, ""},
      {5, 33, 33, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " base " << c.base << " length " << c.length);
    // Guard bytes past the stated length must stay untouched.
    char buffer[48];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(itoa_base(c.value, buffer, c.length, c.base), buffer);
    EXPECT_STREQ(buffer, c.text);
    // The guard is checked from the stated length on, so any write past it shows up as a changed
    // '#'.
    for (size_t i = static_cast<size_t>(c.length); i < sizeof buffer; ++i)
      EXPECT_EQ(buffer[i], '#');
  }
  EXPECT_EQ(itoa_base(1, nullptr, 33, 10), nullptr);
}

TEST(Bases, BaseTextRoundTrip) {
  // In base 16 a "0x" prefix is skipped, and trailing blanks are skipped too. An inner blank makes
  // only the later digits count, so "12 34" gives 34. A char that is not a digit of the base gives
  // 0, as do bases 1 and 17.
  EXPECT_EQ(base_text_to_int64("0x1F", 16), 31);
  EXPECT_EQ(base_text_to_int64("12 34", 10), 34);
  EXPECT_EQ(base_text_to_int64("19", 8), 0);  // the 9 stops the scan at once
  EXPECT_EQ(base_text_to_int64("ff  ", 16), 255);
  EXPECT_EQ(base_text_to_int64("101", 2), 5);
  EXPECT_EQ(base_text_to_int64("zz", 16), 0);
  EXPECT_EQ(base_text_to_int64("10", 17), 0);
  EXPECT_EQ(base_text_to_int64("10", 1), 0);
  EXPECT_EQ(base_text_to_int64(nullptr, 10), 0);
  // Long texts wrap without undefined behaviour.
  std::string nines(100, '9');
  uint64_t wrapped = 0;
  // The expected value is built by the same multiply-and-add in unsigned arithmetic, where
  // wrap-around is defined modulo 2^64.
  for (char c : nines) wrapped = wrapped * 10 + static_cast<uint64_t>(c - '0');
  EXPECT_EQ(base_text_to_int64(nines.c_str(), 10), static_cast<int64_t>(wrapped));

  struct Case {
    uint64_t value;
    short base, width;
    const char* text;
  };
  // Short values are padded with zeros to the width, base 16 uses capital digits, and a width of
  // 100 is held to 65 chars.
  const Case cases[] = {
      {5, 2, 8, "00000101"},
      {255, 16, 0, "FF"},
      {0, 10, 0, "0"},
      {UINT64_MAX, 2, 0, "1111111111111111111111111111111111111111111111111111111111111111"},
      {1, 2, 100, "00000000000000000000000000000000000000000000000000000000000000001"},  // 65
  };
  for (const Case& c : cases) {
    HeapText t(int64_to_base_text(c.value, c.base, c.width));
    ASSERT_NE(t.p, nullptr);
    EXPECT_STREQ(t.p, c.text);
    // Each text is read back to show that writer and reader agree. UINT64_MAX reads back as -1 and
    // the cast restores it.
    EXPECT_EQ(static_cast<uint64_t>(base_text_to_int64(t.p, c.base)), c.value);
  }
  EXPECT_EQ(int64_to_base_text(5, 17, 0), nullptr);
  EXPECT_EQ(int64_to_base_text(5, 1, 0), nullptr);
}

// hex_to_int32 accepts "0x", "0X" or "&h" after leading blanks and takes at most eight digits. An
// invalid char, a bare prefix or a negative reading gives 0.
TEST(Bases, PrefixedReaders) {
  EXPECT_EQ(hex_to_int32("0x7FFFFFFF"), 2147483647);
  EXPECT_EQ(hex_to_int32("FFFFFFFF"), 0);  // kept: a negative reading gives 0
  EXPECT_EQ(hex_to_int32(" \t&hff"), 255);
  EXPECT_EQ(hex_to_int32("0X8000000"), 0x8000000);
  EXPECT_EQ(hex_to_int32("123456789"), 0x12345678);  // only eight chars are taken
  EXPECT_EQ(hex_to_int32("12g"), 0);
  EXPECT_EQ(hex_to_int32("0x"), 0);
  EXPECT_EQ(hex_to_int32(nullptr), 0);

  // hex_to_int64 keeps the digits read before the first non-hex char, so "12xyz" is 0x12. It
  // allows 16 digits, so all F's gives -1, and a 17th digit makes the whole reading 0.
  EXPECT_EQ(hex_to_int64("xyz"), 0);
  EXPECT_EQ(hex_to_int64("12xyz"), 0x12);
  EXPECT_EQ(hex_to_int64("&HffffFFFFffffFFFF"), -1);
  EXPECT_EQ(hex_to_int64("10000000000000000"), 0);  // 17 digits
  EXPECT_EQ(hex_to_int64("0x7fffffffffffffff"), INT64_MAX);

  // bin_to_int64 accepts "0b", "&B" or no prefix, refuses any digit but 0 and 1, and takes up to
  // 64 digits. A 1 followed by 63 zeros therefore sets the sign bit.
  EXPECT_EQ(bin_to_int64("0b101"), 5);
  EXPECT_EQ(bin_to_int64("&B11"), 3);
  EXPECT_EQ(bin_to_int64("0101"), 5);
  EXPECT_EQ(bin_to_int64("102"), 0);
  EXPECT_EQ(bin_to_int64(("1" + std::string(63, '0')).c_str()), INT64_MIN);
  EXPECT_EQ(bin_to_int64(("1" + std::string(64, '0')).c_str()), 0);  // 65 digits
  EXPECT_EQ(bin_to_int64(nullptr), 0);

  // Reading stops at the first non-octal digit, so "778" is 0o77 = 63, and takes at most 43
  // digits. 43 sevens are 129 bits wide and wrap to all ones.
  EXPECT_EQ(oct_to_int64(" 0O17"), 15);
  EXPECT_EQ(oct_to_int64("778"), 63);
  EXPECT_EQ(oct_to_int64("x"), 0);
  std::string sevens(43, '7');
  EXPECT_EQ(oct_to_int64(sevens.c_str()), -1);          // wraps without undefined behaviour
  EXPECT_EQ(oct_to_int64((sevens + "7").c_str()), -1);  // the 44th digit is not taken

  // parse_octal3 reads up to three octal digits after leading blanks and stores how many it took.
  // "101" is 64 + 1 = 65, and "777" (511) comes back as 0xFF, so the result stays within a byte.
  int digits = -1;
  EXPECT_EQ(parse_octal3("101x", &digits), 65);
  EXPECT_EQ(digits, 3);
  EXPECT_EQ(parse_octal3("  7", &digits), 7);
  EXPECT_EQ(digits, 1);
  EXPECT_EQ(parse_octal3("777", &digits), 0xFF);
  EXPECT_EQ(parse_octal3("1234", &digits), 0123);
  EXPECT_EQ(digits, 3);
  EXPECT_EQ(parse_octal3("8", &digits), 0);
  EXPECT_EQ(digits, 0);
  EXPECT_EQ(parse_octal3(nullptr, nullptr), 0);
}

// int64_to_oct returns heap text that ends in a newline, with "0o" before the digits when its
// second argument is set. -1 prints as 22 digits, 1 + 21·3 = 64 bits. int64_to_bin clamps the
// width to 64, so bits[65] past the terminator stays '#', and a negative width gives "".
TEST(Bases, Writers) {
  HeapText oct(int64_to_oct(8, 1));
  EXPECT_STREQ(oct.p, "0o10\n");
  HeapText plain(int64_to_oct(-1, 0));
  EXPECT_STREQ(plain.p, "1777777777777777777777\n");

  char bits[80];
  std::memset(bits, '#', sizeof bits);
  EXPECT_STREQ(int64_to_bin(5, bits, 64),
               "0000000000000000000000000000000000000000000000000000000000000101");
  EXPECT_STREQ(int64_to_bin(INT64_MIN, bits, 3), "100");
  EXPECT_STREQ(int64_to_bin(-1, bits, 200), std::string(64, '1').c_str());  // clamped to 64
  EXPECT_EQ(bits[65], '#');
  EXPECT_STREQ(int64_to_bin(-1, bits, -5), "");
  EXPECT_EQ(int64_to_bin(1, nullptr, 64), nullptr);
}

}  // namespace
