// Hex digits and hex text codec.
#include "support/hexcodec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// is_hex_string treats the empty string as valid hex but a null pointer as invalid, and
// hex_digit_value returns -1 for any char that is not a hex digit, so 'G' is rejected while 'f'
// gives 15.
TEST(Hex, Digits) {
  EXPECT_EQ(is_hex_string(""), 1);
  EXPECT_EQ(is_hex_string("09afAF"), 1);
  EXPECT_EQ(is_hex_string("0g"), 0);
  EXPECT_EQ(is_hex_string(nullptr), 0);
  EXPECT_EQ(hex_digit_value('f'), 15);
  EXPECT_EQ(hex_digit_value('G'), -1);
}

TEST(Hex, PairToByte) {
  struct Case {
    char high, low;
    unsigned char byte;
  } cases[] = {
      {'4', '1', 0x41}, {'a', 'B', 0xAB}, {'g', '1', 0x01}, {'\x80', '1', 0}, {'1', '\xff', 0}, {'4', '\0', 0},
  };
  // The cases pin down bad input: an invalid high digit such as 'g' counts as 0, so "g1" gives
  // 0x01; a char above 0x7F in either place, or a terminator as the low digit, gives 0 for the
  // whole byte.
  for (const auto& c : cases) EXPECT_EQ(hex_pair_to_byte(c.high, c.low), c.byte) << c.high << c.low;
  EXPECT_STREQ(byte_to_hex(0xAB), "AB");
  EXPECT_STREQ(byte_to_hex(0x05), "05");
}

TEST(Hex, TextToBytes) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  // Five hex chars with room for two bytes: "41" and "42" fill buf[0] and buf[1], a terminator
  // goes in buf[2], and the odd trailing '4' is dropped.
  EXPECT_EQ(hex_to_bytes("41424", buf, 2), buf);
  EXPECT_EQ(std::string(buf, 3), std::string("AB\0", 3));

  struct Untouched {
    const char* text;
    int buf_len;
  } refused[] = {{"41424", 1}, {"4", 4}, {nullptr, 4}, {"4142", -1}};
  // Each refused call must leave every byte of buf as '#': room for only one byte, a single char,
  // null text, and a negative length.
  for (const auto& c : refused) {
    std::memset(buf, '#', sizeof buf);
    hex_to_bytes(c.text, buf, c.buf_len);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(8, '#')) << (c.text ? c.text : "null") << " " << c.buf_len;
  }
  // The odd last char pairs with the terminator: a 0 byte that ends the result.
  std::memset(buf, '#', sizeof buf);
  hex_to_bytes("41424", buf, 3);
  // buf[2] is the odd '4' paired with '\0', which PairToByte shows becomes 0; buf[3] is the
  // terminator.
  EXPECT_EQ(std::string(buf, 4), std::string("AB\0\0", 4));
}

TEST(Hex, BytesToHex) {
  char buf[16];
  const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
  EXPECT_STREQ(bytes_to_hex(bytes, 3, buf, 8), "00AB7F");
  // The last argument caps the number of source bytes, not output chars, so 2 yields the four
  // chars "00AB".
  EXPECT_STREQ(bytes_to_hex(bytes, 3, buf, 2), "00AB");
  std::strcpy(buf, "keep");
  bytes_to_hex(bytes, 0, buf, 8);
  bytes_to_hex(bytes, 3, buf, -1);
  bytes_to_hex(nullptr, 3, buf, 8);
  // Zero bytes, a negative cap and null input each return without writing, so the earlier "keep"
  // survives.
  EXPECT_STREQ(buf, "keep");
}

TEST(Hex, ParsePair) {
  struct Case {
    const char* text;
    int value, digits;
  } cases[] = {{"4g", 4, 1}, {"g4", 0, 0}, {"ff", 255, 2}, {"", 0, 0}, {nullptr, 0, 0}};
  for (const auto& c : cases) {
    // digits starts at -1 so each case proves that parse_hex_pair wrote the count, even when the
    // count is 0.
    int digits = -1;
    EXPECT_EQ(parse_hex_pair(c.text, &digits), c.value) << (c.text ? c.text : "null");
    EXPECT_EQ(digits, c.digits);
  }
}

}  // namespace
