// Base64 encoding with line wrapping, and the forgiving decoder.
#include "support/base64.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Calls EncodeString64 with the data's own length and checks that the pointer it returns is the
// one it stored through out. A null result comes back as "<null>", so refusals can be compared as
// text. The buffer is freed here.
std::string encode(const std::string& data, int line_length = 0, short crlf = 1) {
  char* out = nullptr;
  char* r = EncodeString64(data.data(), &out, static_cast<int>(data.size()), line_length, crlf);
  EXPECT_EQ(r, out);
  std::string s = out ? out : "<null>";
  std::free(out);
  return s;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Worked wrapping: 57 bytes of 'a' encode to 76 characters, which is 19 groups of "YWFh". A line
// length of 76 holds them all and ends with one line end. A line length of 70 is rounded up to a
// multiple of four, 72, so 18 groups fit before the break. With crlf 0 the break is a bare "\n".
TEST(Base64, EncodePaddingAndWrapping) {
  const std::string a57(57, 'a');
  struct Case {
    std::string data;
    int line_length;
    short crlf;
    std::string expected;
  } cases[] = {
      {"abc", 0, 1, "YWJj"},
      {"xy", 0, 1, "eHk="},
      {"z", 0, 1, "eg=="},
      {"", 0, 1, ""},
      {a57, 76, 1, repeat("YWFh", 19) + "\r\n"},
      {a57, 70, 1, repeat("YWFh", 18) + "\r\n" + "YWFh"},  // 70 rounds up to 72
      {a57, 70, 0, repeat("YWFh", 18) + "\n" + "YWFh"},
      {"abcd", 4, 1, "YWJj\r\nZA=="},  // no line end after the padded group
      {"abcdef", 4, 1, "YWJj\r\nZGVm\r\n"},
      {"abc", 3, 1, "YWJj"},            // below 4: no wrapping
      {"abc", INT_MAX, 1, "YWJj"},      // rounding must not overflow
  };
  for (const auto& c : cases)
    EXPECT_EQ(encode(c.data, c.line_length, c.crlf), c.expected) << c.data << " / " << c.line_length;
}

// The encoder refuses three inputs and returns null each time: a target that already holds a
// pointer, which it leaves unchanged; null input; and a negative length. In the last two cases out
// stays null.
TEST(Base64, EncodeRefusals) {
  char* taken = const_cast<char*>("x");
  EXPECT_EQ(EncodeString64("abc", &taken, 3, 0, 1), nullptr);
  EXPECT_STREQ(taken, "x");
  char* out = nullptr;
  EXPECT_EQ(EncodeString64(nullptr, &out, 3, 0, 1), nullptr);
  EXPECT_EQ(EncodeString64("abc", &out, -1, 0, 1), nullptr);
  EXPECT_EQ(out, nullptr);
}

// Copies exactly n bytes so that zero bytes in decoded data survive. It also checks that the
// decoder put a terminating zero right after them.
std::pair<int, std::string> decode(const std::string& text) {
  char* out = nullptr;
  int n = DecodeString64(text.c_str(), &out);
  std::string s = out ? std::string(out, static_cast<size_t>(n)) : "<null>";
  if (out) {
    EXPECT_EQ(out[n], 0);
  }
  std::free(out);
  return {n, s};
}

// Characters outside the alphabet, such as CR and LF, are skipped, and bytes come out only for
// complete groups of four. "YWJjZA" yields only the first group's 3 bytes. Input of three
// characters or fewer allocates nothing. Four characters that decode to nothing still hand out an
// empty buffer.
TEST(Base64, DecodeSkipsForeignCharsAndDropsIncompleteGroups) {
  struct Case {
    std::string text;
    int count;
    std::string bytes;
  } cases[] = {
      {"YWJj", 3, "abc"},
      {"YW\r\nJj", 3, "abc"},
      {"eHk=", 2, "xy"},
      {"eg==", 1, "z"},
      {"YWJjZA", 3, "abc"},  // trailing incomplete group dropped
      {"YWJ", 0, "<null>"},  // three chars or fewer: nothing allocated
      {"  !!", 0, ""},       // nothing decodes, but the buffer is handed out
      {"====", 0, ""},       // padding cannot start a group
      {"A===", 0, ""},
  };
  for (const auto& c : cases) {
    auto [n, bytes] = decode(c.text);
    EXPECT_EQ(n, c.count) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
}

// Every byte value, including zero and those above 127, must come back unchanged at each wrap
// width. This means the decoder skips the line ends the encoder inserted.
TEST(Base64, RoundTripAllByteValues) {
  std::string data;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  for (int line : {0, 4, 76}) {
    auto [n, bytes] = decode(encode(data, line));
    EXPECT_EQ(bytes, data) << line;
  }
}

// The decoder refuses in the same way as the encoder. A target already set is left as it is, and
// null input leaves out null, with a count of 0.
TEST(Base64, DecodeRefusesTakenTarget) {
  char* taken = const_cast<char*>("x");
  EXPECT_EQ(DecodeString64("YWJj", &taken), 0);
  EXPECT_STREQ(taken, "x");
  char* out = nullptr;
  EXPECT_EQ(DecodeString64(nullptr, &out), 0);
  EXPECT_EQ(out, nullptr);
}

// A megabyte of padding decodes to nothing. Random bytes above 127, made repeatable by the fixed
// seed, are all skipped, so only the trailing "YWJj" decodes, to "abc".
TEST(Base64, HostileInputs) {
  auto [n, bytes] = decode(std::string(1 << 20, '='));
  EXPECT_EQ(n, 0);
  std::mt19937 rng(7);
  std::string noise(4096, '\0');
  for (auto& c : noise) c = static_cast<char>(128 + rng() % 128);
  noise += "YWJj";
  auto [m, tail] = decode(noise);
  EXPECT_EQ(tail, "abc");
  EXPECT_EQ(m, 3);
}

}  // namespace
