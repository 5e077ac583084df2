// Digit grouping, IPv4 text and packed decimal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/numtext.h"

namespace {

// Each row runs group_digits once and gives the input text, the most decimals kept, the separator
// char, the group width, the sign flag and the text expected back. The fraction is cut rather than
// rounded: "123.4567" with 2 decimals gives "123.45". A group width of 0 or an empty text gives an
// empty result.
TEST(GroupDigits, Table) {
  struct Case {
    const char* text;
    int decimals;
    char separator;
    int group;
    // When set, a positive value gets a leading "+". A "-" is kept whether it is set or not, and
    // leading blanks are skipped, as the "  123456" row shows.
    short with_sign;
    const char* expected;
  };
  const Case cases[] = {
      {"1234567.891", 2, ',', 3, 0, "1,234,567.89"},
      {"-123456", 2, ',', 3, 0, "-123,456"},
      {"123.4567", 2, ',', 3, 0, "123.45"},
      {"1234567.891", 0, '.', 3, 0, "1.234.567"},  // decimals 0 drops the point
      {"123.4567", 0, ',', 3, 0, "123"},
      {"  123456", 2, ',', 3, 1, "+123,456"},
      {"-5", 2, ',', 3, 1, "-5"},
      {"12345678", 2, ' ', 4, 0, "1234 5678"},
      {"123456", 2, ',', 3, 0, "123,456"},
      {"1234.5", 5, ',', 3, 0, "1,234.5"},
      {"1234", 2, 0, 3, 0, "1234"},  // no separator char: digits run together
      {"", 2, ',', 3, 0, ""},
      {"1234", 2, ',', 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[256];
    const char* out = group_digits(c.text, buffer, c.decimals, c.separator, c.group, c.with_sign);
    // The result must be the caller's buffer itself, so every row writes into the same 256 bytes.
    ASSERT_EQ(out, buffer);
    EXPECT_STREQ(out, c.expected);
  }
}

// Two limits apply. The whole result with its terminator must fit the 256-byte buffer, and the
// integer part alone may be at most 100 chars.
TEST(GroupDigits, NullWhenTheResultWouldNotFit) {
  char buffer[256];
  // The fraction has 2000 digits, far more than any decimal count asked for below, so the decimals
  // argument alone sets the result length.
  std::string long_fraction = "1." + std::string(2000, '5');
  EXPECT_EQ(group_digits(long_fraction.c_str(), buffer, 1000, ',', 3, 0), nullptr);
  // 253 decimals make 255 chars: the largest that fits.
  const char* fits = group_digits(long_fraction.c_str(), buffer, 253, ',', 3, 0);
  ASSERT_NE(fits, nullptr);
  // One digit, the point and 253 decimals make 255 chars, which leaves the last of the 256 bytes
  // for the terminator. 254 decimals would need 257 bytes.
  EXPECT_EQ(std::strlen(fits), 255u);
  EXPECT_EQ(group_digits(long_fraction.c_str(), buffer, 254, ',', 3, 0), nullptr);
  std::string many_digits(150, '9');
  // 150 nines plus 49 separators is far past the 100-char integer limit.
  EXPECT_EQ(group_digits(many_digits.c_str(), buffer, 2, ',', 3, 0), nullptr);
  // 76 digits grouped in threes are 101 chars: past the integer part's limit of 100.
  EXPECT_EQ(group_digits(std::string(76, '1').c_str(), buffer, 2, ',', 3, 0), nullptr);
  EXPECT_NE(group_digits(std::string(75, '1').c_str(), buffer, 2, ',', 3, 0), nullptr);
  // A null output buffer gives null instead of a write.
  EXPECT_EQ(group_digits("1", nullptr, 2, ',', 3, 0), nullptr);
}

// These forms take no buffer. INT32_MIN is written as -2147483647 - 1 because 2147483648 is not an
// int literal, so its magnitude must come from the function and not from a negated constant.
TEST(GroupDigits, StaticForms) {
  EXPECT_STREQ(group_digits_static("9876543", 2, ',', 3, 0), "9,876,543");
  EXPECT_STREQ(group_int_digits(-2147483647 - 1, 2, '.', 3, 0), "-2.147.483.648");
  EXPECT_STREQ(group_int_digits(42, 2, ',', 3, 1), "+42");
}

TEST(Ipv4, TextToValueAndBack) {
  struct Case {
    const char* text;
    uint32_t value;
  };
  const Case cases[] = {
      {"192.168.0.1", 3232235521u},
      {"010.0.0.1", 134217729u},  // 010 read as octal 8
      {"1.2.3.4.5", 0},
      {"99999999999999999999.1.1.1", 0},
      {"256.1.1.1", 0},
      {"0377.0.0.0", 0xFF000000u},
      {"0400.0.0.0", 0},          // octal 256
      {"08.0.0.1", 0x08000001u},  // 8 and 9 are accepted as octal digits
      {"01234.0.0.1", 0},         // five digits after all
      {"10.1", 0x0A010000u},      // missing octets are 0
      {"1.2.3.4 5", 0},           // a fifth octet
      {"1a.2.3.4", 0x01020304u},  // other chars are skipped
      {"255.255.255.255", 0xFFFFFFFFu},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(string_to_ip(c.text), c.value);
  }
  EXPECT_EQ(string_to_ip(nullptr), 0u);

  char buffer[16];
  EXPECT_STREQ(ip_to_string(buffer, 3232235521u), "192.168.0.1");
  EXPECT_STREQ(ip_to_string(buffer, 0), "0.0.0.0");
  EXPECT_STREQ(ip_to_string_static(0xFFFFFFFFu), "255.255.255.255");
  EXPECT_EQ(ip_to_string(nullptr, 1), nullptr);

  // octal_octet reads only texts that start with "0"; "10" and "01x" give 0. The digits 8 and 9
  // are weighted as octal, so "019" is 1·8 + 9 = 17. "07777" is 7·512 + 7·64 + 7·8 + 7 = 4095,
  // while the six-char "077777" is refused.
  EXPECT_EQ(octal_octet("010"), 8);
  EXPECT_EQ(octal_octet("019"), 9 + 8);
  EXPECT_EQ(octal_octet("10"), 0);
  EXPECT_EQ(octal_octet("01x"), 0);
  EXPECT_EQ(octal_octet("07777"), 4095);
  EXPECT_EQ(octal_octet("077777"), 0);
  // Every "." is counted, empty segments included, so "a.b..c" gives 3.
  EXPECT_EQ(dot_count("a.b..c"), 3);
  EXPECT_EQ(dot_count(nullptr), 0);
}

// Both directions return heap storage that is released with std::free. Unpacking with 0 gives back
// the text as far as packing took it, and blanks, signs, points and commas all survive.
TEST(PackedDecimal, RoundTripAndLimits) {
  struct Case {
    const char* text;
    int n;
    const char* back;
  };
  const Case cases[] = {
      {"-12.5 ", 0, "-12.5 "}, {"+1,234", 0, "+1,234"},
      {"12345", 3, "123"},     {"12x45", 0, "12"},  // packing stops at the first other char
      {"7", 0, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A nonzero second argument caps how many chars are packed, so "12345" with 3 becomes "123".
    // With 0, packing runs until a char it does not take.
    char* packed = pack_decimal(c.text, c.n);
    ASSERT_NE(packed, nullptr);
    char* back = unpack_decimal(packed, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, c.back);
    std::free(back);
    std::free(packed);
  }
  char* packed = pack_decimal("-1", 0);
  // "-1" packs into one byte followed by a zero byte, so the packed form is itself terminated.
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0xD2);
  EXPECT_EQ(packed[1], 0);
  std::free(packed);

  char* two = unpack_decimal("\x12\x34\x56", 2);
  EXPECT_STREQ(two, "0123");
  std::free(two);
  char* high = unpack_decimal("\xE9", 0);
  EXPECT_STREQ(high, ".8");
  std::free(high);
  // Empty or null input gives null in both directions, so a result must be checked before it is
  // read.
  EXPECT_EQ(pack_decimal("", 0), nullptr);
  EXPECT_EQ(pack_decimal(nullptr, 0), nullptr);
  EXPECT_EQ(unpack_decimal("", 0), nullptr);
  EXPECT_EQ(unpack_decimal(nullptr, 0), nullptr);
}

}  // namespace
