// The Twister's draws against std::mt19937, bounded ranges, random texts and the runtime generator.
#include "support/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each test starts from reset state with the Twister seeded 5489, the default seed of
// std::mt19937, and TearDown resets it again.
class Random : public ::testing::Test {
 protected:
  void SetUp() override {
    random_state_reset();
    mt_seed(5489);
  }
  void TearDown() override { random_state_reset(); }
};

// Over the full range each draw equals the reference output with its top bit dropped (mod 2^31);
// the first three draws and the ten-thousandth are pinned as well.
TEST_F(Random, FullRangeFollowsTheReferenceTwister) {
  std::mt19937 oracle(5489);
  std::vector<int> first;
  int last = 0;
  for (int i = 1; i <= 10000; ++i) {
    last = mt_random_range(0, INT_MAX);
    ASSERT_EQ(static_cast<uint32_t>(last), oracle() % 0x80000000u) << "draw " << i;
    if (i <= 3) first.push_back(last);
  }
  EXPECT_EQ(first, (std::vector<int>{1351727964, 581869302, 1742863086}));
  EXPECT_EQ(last, 1976176347);
}

TEST_F(Random, BoundedDraws) {
  struct Case {
    int lo, hi;
    std::vector<int> want;
  } cases[] = {
      {1, 10, {3, 3, 5}},
      {10, 1, {3, 3, 5}},  // swapped bounds draw the same
      {-10, 10, {-2, -10, -2}},
      {INT_MIN, INT_MAX, {0, 0, 0}},  // the span of all 2^32 values
  };
  for (const Case& c : cases) {
    // Reseeded for each case, so 1..10 and 10..1 are compared from the same start.
    mt_seed(5489);
    std::vector<int> got;
    for (size_t i = 0; i < c.want.size(); ++i) got.push_back(mt_random_range(c.lo, c.hi));
    EXPECT_EQ(got, c.want) << c.lo << ".." << c.hi;
  }
  mt_seed(5489);
  // Equal bounds return the bound without drawing, so the next draw is still the seed's first: 3,
  // as in the 1..10 case.
  EXPECT_EQ(mt_random_range(5, 5), 5);
  EXPECT_EQ(mt_random_range(1, 10), 3);  // the equal bounds drew nothing
}

TEST_F(Random, UnseededTwisterSeedsItselfFromTheClock) {
  random_state_reset();
  // After a reset with no seed, a draw still lands within the bounds.
  int v = mt_random_range(1, 6);
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 6);
}

TEST_F(Random, TextsOfEachKind) {
  struct Case {
    int kind;
    const char* want;
  } cases[] = {{1, "aoopuhnp"}, {0, "AounkjCH"}, {3, "22454195"}, {16, "K625SJ5H"}, {99, "25h5PvK0"}, {4, "25h5PvK0"}};
  char buf[16];
  for (const Case& c : cases) {
    // Each kind starts from the same seed; kind 99 gives the same text as kind 4.
    mt_seed(5489);
    EXPECT_STREQ(random_text(buf, 8, c.kind, 1), c.want) << "kind " << c.kind;
  }
  // The buffer is filled with z first, so the empty results prove a terminator was written. A zero
  // or negative length gives an empty text, and a null buffer returns null.
  std::memset(buf, 'z', sizeof buf);
  EXPECT_STREQ(random_text(buf, 0, 1, 1), "");
  EXPECT_STREQ(random_text(buf, -3, 1, 1), "");
  EXPECT_EQ(random_text(nullptr, 8, 1, 1), nullptr);
}

TEST_F(Random, TextCharacterSetsAndWeights) {
  const int n = 100000;
  std::string big(n + 1, '\0');
  auto share_of_ones = [&](int kind) {
    random_text(big.data(), n, kind, 1);
    int ones = 0;
    for (int i = 0; i < n; ++i) ones += big[i] == '1';
    return 100.0 * ones / n;
  };
  // Kinds 8 and 9 draw '1' about a quarter and three quarters of the time, to within one point
  // over 100000 characters.
  EXPECT_NEAR(share_of_ones(8), 25.0, 1.0);
  EXPECT_NEAR(share_of_ones(9), 75.0, 1.0);

  struct Kind {
    int kind;
    const char* allowed;
  } kinds[] = {
      {6, "0123456789ABCDEF"},
      {10, "0123456789abcdef"},
      {12, "0123456789ABCDEFabcdef"},
      {13, "01234567"},
      {15, "abcdefghijkmnopqrstuvwxyzACDEFGHIJKLMNPRSTUVWXYZ0123456789"},
  };
  for (const Kind& k : kinds) {
    random_text(big.data(), 20000, k.kind, 1);
    EXPECT_EQ(std::strspn(big.c_str(), k.allowed), 20000u) << "kind " << k.kind;
  }
  // Kind 11 stays within the printable range 33..126 and never gives a backtick.
  random_text(big.data(), n, 11, 1);
  for (int i = 0; i < n; ++i) {
    ASSERT_GE(big[i], 33);
    ASSERT_LE(big[i], 126);
    ASSERT_NE(big[i], '`');
  }
}

TEST_F(Random, RuntimeGenerator) {
  crt_srand(1);
  EXPECT_EQ(crt_rand(), 16838);
  EXPECT_EQ(crt_rand(), 5758);
  EXPECT_EQ(crt_rand(), 10113);

  crt_srand(7);
  int a = rand_range(-3, 3);
  crt_srand(7);
  EXPECT_EQ(rand_range(3, -3), a);  // swapped bounds, same draw
  EXPECT_GE(a, -3);
  EXPECT_LE(a, 3);
  EXPECT_EQ(rand_range(9, 9), 9);
  for (int i = 0; i < 1000; ++i) {
    int v = rand_range(INT_MIN, INT_MAX);  // the span needs 64 bits
    ASSERT_GE(v, INT_MIN);
  }
  crt_srand(1);
  // A modulus of 0 returns the raw draw, 16838 after seed 1; a modulus of 100 gives the next draw
  // mod 100.
  EXPECT_EQ(rand_mod(0), 16838);
  EXPECT_EQ(rand_mod(100), 5758 % 100);

  crt_srand(3);
  char t1[9], t2[9];
  // With 0 as the last argument the text comes from the runtime generator, so crt_srand(3) repeats
  // it.
  random_text(t1, 8, 11, 0);
  crt_srand(3);
  random_text(t2, 8, 11, 0);
  EXPECT_STREQ(t1, t2);  // one seed, one sequence
}

}  // namespace
