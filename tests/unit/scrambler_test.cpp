// The keyed XOR scrambler and its generator; the keystream is pinned because stored texts rely on it.
#include "support/scrambler.h"

#include "support/base64.h"
#include "support/rand15.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Seeds are pinned per key, and a null key gives 0.
TEST(Scrambler, KeySeed) {
  struct Case {
    const char* key;
    uint32_t seed;
  } cases[] = {{"secret", 1625}, {"a", 97}, {"ab", 98}, {"", 0}, {nullptr, 0}, {"\xff\xff", 255}};
  for (const auto& c : cases) EXPECT_EQ(key_seed(c.key), c.seed) << (c.key ? c.key : "null");
}

// The first five outputs from seed 1 are pinned, since the keystream is built on them.
TEST(Scrambler, GeneratorSequence) {
  rand15_state g;
  rand15_seed(&g, 1);
  for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(rand15_next(&g), expected);
}

// xor_crypt scrambles in place and returns the same buffer. The scrambled bytes and their base64
// form are pinned, and a second pass with the same key restores the text.
TEST(Scrambler, GoldenKeystreamAndRoundTrip) {
  char buf[] = "hello";
  EXPECT_EQ(xor_crypt(buf, 5, "secret"), buf);
  const unsigned char golden[] = {0xed, 0x6f, 0xc4, 0x52, 0x51};
  EXPECT_EQ(std::string(buf, 5), std::string(reinterpret_cast<const char*>(golden), 5));
  char* b64 = nullptr;
  EncodeString64(buf, &b64, 5, 0, 1);
  EXPECT_STREQ(b64, "7W/EUlE=");
  std::free(b64);
  xor_crypt(buf, 5, "secret");
  EXPECT_STREQ(buf, "hello");
}

// Keys without bytes, a null key and a negative length all leave the buffer unchanged. A null
// buffer comes back as null.
TEST(Scrambler, EmptyKeyAndNullBuffer) {
  char buf[] = "hello";
  xor_crypt(buf, 5, "");
  xor_crypt(buf, 5, nullptr);
  xor_crypt(buf, -3, "k");
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(xor_crypt(nullptr, 5, "k"), nullptr);
}

// A 100000-byte key of high bytes must still seed, scramble and reverse correctly.
TEST(Scrambler, LongKeyOfHighBytes) {
  std::string key(100000, '\xff');
  std::string text(1000, 'x');
  std::string work = text;
  xor_crypt(work.data(), static_cast<int>(work.size()), key.c_str());
  EXPECT_NE(work, text);
  xor_crypt(work.data(), static_cast<int>(work.size()), key.c_str());
  EXPECT_EQ(work, text);
}

}  // namespace
