// The literal rewrite: texts at the edges (null, empty, a construct at the very end, bytes above
// 0x7F, values past 64 bits) and a large text.
#include "interp/preprocessor.h"
#include "support/heapstr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string rewrite(const std::string& source) {
  char* text = zorim::heap_copy(source);
  EXPECT_EQ(zorimRewriteNumericLiterals(&text), 1);
  std::string out = text;
  std::free(text);
  return out;
}

TEST(NumericLiteralsTest, Edges) {
  const std::string hex1000 = "0x" + std::string(1000, 'f');
  const struct {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"&", "&"},
      {"0", "0"},
      {"\\", "\\"},
      {"\"", "\""},
      {"a 0x", "a 0x"},
      {"0b1", "1"},
      {"0B1111111111111111111111111111111111111111111111111111111111111111", "18446744073709551615"},
      {"0b11111111111111111111111111111111111111111111111111111111111111111", "0b11111111111111111111111111111111111111111111111111111111111111111"},
      {"0o1777777777777777777777", "-1"},  // octal is written signed
      {"0o2000000000000000000000", "0o2000000000000000000000"},
      {"0x0000000000000000000000001", "1"},
      {"&b101;&h1f", "5;31"},
      {"\\\\\"0x10\"", "\\\\\"0x10\""},  // the quote after an escaped backslash still opens
      {hex1000, hex1000},
      {"\x80\xff 0x10\xfe", "\x80\xff 16\xfe"},  // bytes above 0x7F are no letters
      {"\xe9 0x10 \xe9", "\xe9 16 \xe9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rewrite(c.text), c.expected);
  }
  char* none = nullptr;
  EXPECT_EQ(zorimRewriteNumericLiterals(&none), 0);
  EXPECT_EQ(zorimRewriteNumericLiterals(nullptr), 0);
}

TEST(NumericLiteralsTest, LargeText) {
  std::string text, expected;
  for (int i = 0; i < 500000; ++i) {
    text += "set a 0x1F \"0x2\" ";
    expected += "set a 31 \"0x2\" ";
  }
  EXPECT_EQ(rewrite(text), expected);
}

}  // namespace
