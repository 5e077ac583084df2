// The address registry: where numbers lie and when they are used again, and the checks resolve()
// makes that scripts cannot reach (a value text made constant after its number was taken).
#include "interp/addresses.h"
#include "interp/arrays.h"
#include "interp_fixture.h"

#include <cstring>
#include <vector>

namespace {

using zorim::Access;

class AddressesTest : public InterpTest {};

// Numbers run upwards with a gap after each object and come back to the start only when the
// space below 2^31 is spent; then they fill the room between live objects.
TEST_F(AddressesTest, NumbersAreNotReusedUntilTheSpaceIsSpent) {
  constexpr size_t kBlock = size_t{100} << 20;  // about twenty fill the space
  const uint64_t kept = zorim::heap_block_create(16);
  ASSERT_GE(kept, uint64_t{1} << 20);
  std::vector<uint64_t> numbers{kept};
  for (int i = 0; i < 40; ++i) {
    const uint64_t n = zorim::heap_block_create(kBlock);
    ASSERT_NE(n, 0u);
    ASSERT_LT(n + kBlock, uint64_t{1} << 31);
    ASSERT_TRUE(zorim::heap_block_free(n));
    numbers.push_back(n);
    if (n < numbers[numbers.size() - 2]) break;
  }
  ASSERT_GT(numbers.size(), 3u);
  for (size_t i = 1; i + 1 < numbers.size(); ++i) EXPECT_GT(numbers[i], numbers[i - 1] + 16);
  // The first number after the turn lies past the block still alive, a gap after it.
  EXPECT_LT(numbers.back(), numbers[numbers.size() - 2]);
  EXPECT_GE(numbers.back(), kept + 16 + 16);
  EXPECT_TRUE(zorim::resolve(kept, 16, Access::Write));
  EXPECT_TRUE(zorim::heap_block_free(kept));
  EXPECT_EQ(zorim::heap_block_create((size_t{1} << 31) - (size_t{1} << 20) + 1), 0u);
}

TEST_F(AddressesTest, AValueTextIsBoundedAndNeverWrittenWhenConstant) {
  ASSERT_EQ(set_var(&interp, "x", "abc", -1), 0);
  const uint64_t n = zorim::value_address(zorimGetVar(&interp, "x", -1));
  ASSERT_NE(n, 0u);
  EXPECT_EQ(zorim::value_address(zorimGetVar(&interp, "x", -1)), n);
  EXPECT_TRUE(zorim::resolve(n, 4, Access::Read));
  EXPECT_FALSE(zorim::resolve(n, 5, Access::Read));
  EXPECT_FALSE(zorim::resolve(n, 4, Access::Write));
  const zorim::Resolved tail = zorim::resolve_rest(n + 1, Access::Write);
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail.size, 2u);
  std::memcpy(tail.data, "BC", 2);
  EXPECT_EQ(value("x"), "aBC");
  EXPECT_EQ(zorim::value_address(zorimGetVar(&interp, "x", -1)), n);
  ASSERT_EQ(zorimVarConstOn(&interp, "x"), 0);
  EXPECT_TRUE(zorim::resolve(n, 1, Access::Read));
  EXPECT_FALSE(zorim::resolve(n, 1, Access::Write));
  EXPECT_EQ(value("x"), "aBC");
}

TEST_F(AddressesTest, RecordsAreHandlesWhileListed) {
  ASSERT_EQ(set_var(&interp, "r", "v", -1), 0);
  zorimVar* var = zorimGetVar(&interp, "r", -1);
  const uint64_t n = zorim::record_address(var);
  ASSERT_NE(n, 0u);
  EXPECT_EQ(zorim::record_at(n), var);
  EXPECT_FALSE(zorim::resolve(n, 1, Access::Read));
  EXPECT_FALSE(zorim::resolve_rest(n, Access::Read));
  EXPECT_EQ(zorim::record_at(n + 1), nullptr);
  const size_t records = zorim::live_objects(zorim::ObjectKind::Record);
  EXPECT_EQ(zorimUnsetVar(&interp, "r"), 1);
  EXPECT_EQ(zorim::record_at(n), nullptr);
  EXPECT_EQ(zorim::live_objects(zorim::ObjectKind::Record), records - 1);
}

}  // namespace
