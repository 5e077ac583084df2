// The value store: bytes with zeros written whole, read back within the value, and refused for
// constants and containers without a message of its own.
#include "interp/value_store.h"

#include "interp/arrays.h"
#include "interp/report.h"
#include "interp/var_store.h"
#include "interp_fixture.h"

#include <string>
#include <string_view>

namespace {

using zorim::StoreResult;
using zorim::store_bytes;
using zorim::value_bytes;

class ValueStoreTest : public InterpTest {
 protected:
  static int32_t lender(zorimInterpreter*, int32_t, char**, void*) { return 0; }
  // A loan as a command run by the dispatcher makes it.
  void lend(zorimVar* var) {
    const zorim::DispatchedHandler dispatched(lender);
    zorim::lend_result(&interp, var, lender);
  }
};

const std::string kBytes("A\0B\0", 4);

TEST_F(ValueStoreTest, StoresBytesWithZerosAndTheirLength) {
  ASSERT_EQ(store_bytes(&interp, "v", kBytes), StoreResult::Stored);
  zorimVar* v = zorimGetVar(&interp, "v", -1);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(value_bytes(v), kBytes);
  EXPECT_EQ(v->size, 4);
  EXPECT_EQ(v->type, ZORIM_VAR_AUTO);
  EXPECT_EQ(v->changed, 1);
  EXPECT_EQ(v->val[4], 0);
}

TEST_F(ValueStoreTest, WithoutRecordedLengthTheSizeStays) {
  ASSERT_EQ(store_bytes(&interp, "v", kBytes, false), StoreResult::Stored);
  EXPECT_EQ(zorimGetVar(&interp, "v", -1)->size, 0);
}

// Once the core writes other text, the stored bytes no longer stand for the value.
TEST_F(ValueStoreTest, ALaterWriteEndsTheStoredBytes) {
  ASSERT_EQ(store_bytes(&interp, "v", kBytes), StoreResult::Stored);
  ASSERT_EQ(zorimSetVarRef(&interp, "v", "xy", 0), 0);
  EXPECT_EQ(value_bytes(zorimGetVar(&interp, "v", -1)), "xy");
  ASSERT_EQ(zorimSetVarRef(&interp, "v", "A", 0), 0);  // the same text up to the first zero
  EXPECT_EQ(value_bytes(zorimGetVar(&interp, "v", -1)), "A");
}

TEST_F(ValueStoreTest, ConstantsAndContainersAreRefusedSilently) {
  ASSERT_EQ(zorimCreateConst(&interp, "k", "1", 0, 0), 0);
  ASSERT_EQ(zorimArraySet(&interp, "a", "1", "x", 0, 0, 0), 0);
  ASSERT_EQ(zorimSetVarRef(&interp, "::errorMsg", "", 0), 0);
  EXPECT_EQ(store_bytes(&interp, "k", kBytes), StoreResult::Constant);
  EXPECT_EQ(store_bytes(&interp, "a", kBytes), StoreResult::WrongType);
  EXPECT_EQ(value("k"), "1");
  EXPECT_EQ(value("::errorMsg"), "");
}

TEST_F(ValueStoreTest, ElementsHoldTheTextUpToTheFirstZero) {
  ASSERT_EQ(store_bytes(&interp, "a(1)", kBytes), StoreResult::Stored);
  char* text = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "a", "1", &text, 0));
  EXPECT_STREQ(text, "A");
}

TEST_F(ValueStoreTest, LinksWriteTheirFinalTarget) {
  ASSERT_EQ(store_bytes(&interp, "t", "old"), StoreResult::Stored);
  zorimVar* link = zorim::frame_push_new(interp.callframe, "l");
  ASSERT_NE(link, nullptr);
  zorim::var_link(link, zorimGetVar(&interp, "t", -1));
  ASSERT_EQ(store_bytes(&interp, "l", kBytes), StoreResult::Stored);
  EXPECT_EQ(value_bytes(zorimGetVar(&interp, "t", -1)), kBytes);
  EXPECT_EQ(value_bytes(zorimGetVar(&interp, "l", -1)), kBytes);
}

// A million one-byte appends move the block only a logarithmic number of times, and the spare
// room stays within the text's own length.
TEST_F(ValueStoreTest, AppendsGrowGeometrically) {
  ASSERT_EQ(set_var(&interp, "s", "", -1), 0);
  zorimVar* v = zorimGetVar(&interp, "s", -1);
  constexpr int kAppends = 1000000;
  int moves = 0;
  for (int i = 0; i < kAppends; ++i) {
    const char* before = v->val;
    ASSERT_TRUE(zorim::append_to_value(v, "x"));
    if (v->val != before) ++moves;
  }
  EXPECT_LT(moves, 64);
  EXPECT_EQ(zorim::value_length(v), static_cast<size_t>(kAppends));
  EXPECT_EQ(v->size, kAppends);
  EXPECT_LE(zorim::node_of(v)->text_capacity, 2u * kAppends + 16);
  EXPECT_EQ(std::string_view(v->val).size(), static_cast<size_t>(kAppends));
}

TEST_F(ValueStoreTest, AppendsRefuseWhatTheyDoNotHandle) {
  ASSERT_EQ(zorimCreateConst(&interp, "k", "1", 0, 0), 0);
  EXPECT_FALSE(zorim::append_to_value(zorimGetVar(&interp, "k", -1), "2"));
  EXPECT_EQ(value("k"), "1");
  ASSERT_EQ(set_var(&interp, "s", "ab", -1), 0);
  zorimVar* v = zorimGetVar(&interp, "s", -1);
  ASSERT_TRUE(zorim::append_to_value(v, std::string_view(v->val, 2)));  // its own text
  EXPECT_EQ(value("s"), "abab");
}

// A lent result is the variable's own text until the variable changes; then it is the old text,
// owned by the result.
TEST_F(ValueStoreTest, ALentResultOutlivesTheVariablesChanges) {
  ASSERT_EQ(set_var(&interp, "l", "a b", -1), 0);
  zorimVar* v = zorimGetVar(&interp, "l", -1);
  lend(v);
  EXPECT_EQ(interp.result, v->val);
  ASSERT_EQ(zorimSetVarRef(&interp, "l", "c", 0), 0);  // also the result: a copy of "c"
  EXPECT_EQ(result(), "c");
  lend(zorimGetVar(&interp, "l", -1));
  ASSERT_EQ(set_var(&interp, "l", "d", -1), 0);
  EXPECT_EQ(result(), "c");
  EXPECT_NE(interp.result, zorimGetVar(&interp, "l", -1)->val);
  lend(zorimGetVar(&interp, "l", -1));
  ASSERT_TRUE(zorim::append_to_value(zorimGetVar(&interp, "l", -1), "e"));
  EXPECT_EQ(result(), "d");
  lend(zorimGetVar(&interp, "l", -1));
  ASSERT_EQ(zorimUnsetVar(&interp, "l"), 1);
  EXPECT_EQ(result(), "de");
}

// Code outside the core only ever sees an owned result: a public evaluation settles the loan.
TEST_F(ValueStoreTest, ALoanEndsWhenTheResultIsReplaced) {
  ASSERT_EQ(set_var(&interp, "l", "x", -1), 0);
  zorimVar* v = zorimGetVar(&interp, "l", -1);
  lend(v);
  ASSERT_EQ(zorimSetResult(&interp, "r", 0), 0);
  EXPECT_EQ(value("l"), "x");
  EXPECT_EQ(result(), "r");
  lend(v);
  zorim::settle_result(&interp);
  EXPECT_NE(interp.result, v->val);
  EXPECT_EQ(result(), "x");
}

// A handler called directly, not by the dispatcher, hands out a copy.
TEST_F(ValueStoreTest, ADirectCallGetsACopy) {
  ASSERT_EQ(set_var(&interp, "l", "x", -1), 0);
  zorimVar* v = zorimGetVar(&interp, "l", -1);
  zorim::lend_result(&interp, v, lender);
  EXPECT_NE(interp.result, v->val);
  EXPECT_EQ(result(), "x");
}

TEST_F(ValueStoreTest, NoValueReadsAsNoBytes) {
  EXPECT_EQ(value_bytes(nullptr), std::string_view());
}

}  // namespace
