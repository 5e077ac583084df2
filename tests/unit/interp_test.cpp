// The interpreter record: results, frames, return-code and type names, release and re-use.
#include "interp/eval.h"
#include "interp_fixture.h"

#include <vector>

namespace {

TEST_F(InterpTest, BinaryResultKeepsEveryByte) {
  const char bytes[] = {'a', 'b', 0, 'c', 'd'};
  // With an explicit length of 5, every byte is copied, including the embedded zero, and a
  // terminator is added at index 5.
  zorimSetResult(&interp, bytes, 5);
  EXPECT_EQ(interp.result_length, 5);
  EXPECT_EQ(std::memcmp(interp.result, bytes, 5), 0);
  EXPECT_EQ(interp.result[5], 0);

  // A length of 0 means "measure up to the first zero", so the same bytes give "ab" with length 2.
  zorimSetResult(&interp, bytes, 0);
  EXPECT_EQ(interp.result_length, 2);
  EXPECT_STREQ(interp.result, "ab");

  // The source is the buffer that is about to be replaced, so the text must survive the call.
  zorimSetResult(&interp, interp.result, 0);  // the current result itself
  EXPECT_STREQ(interp.result, "ab");

  // Null text clears the result to a null pointer with length 0.
  zorimSetResult(&interp, nullptr, 0);
  EXPECT_EQ(interp.result, nullptr);
  EXPECT_EQ(interp.result_length, 0);
}

TEST_F(InterpTest, CallFrameByLevel) {
  zorimCallFrame* global = interp.callframe;
  zorimCallFrame* one = zorimPushCallFrame(&interp, "p");
  zorimCallFrame* two = zorimPushCallFrame(&interp, "q");
  ASSERT_EQ(two->level, 2);
  EXPECT_STREQ(two->proc_name, "q");
  struct Case {
    int32_t level;
    zorimCallFrame* expected;
  } cases[] = {{-3, global}, {0, global}, {1, one}, {2, two}, {7, two}};
  for (const auto& c : cases) EXPECT_EQ(zorimGetCallFrame(&interp, c.level), c.expected) << c.level;
  EXPECT_EQ(zorimDropCallFrame(&interp), 0);
  // Dropping returns 0 and makes the frame pushed as "p" current again.
  EXPECT_EQ(interp.callframe, one);
}

TEST_F(InterpTest, ReturnCodeNamesSetErrorCode) {
  // An unknown code such as 9 or -1 reads "Unhandled error" and leaves ::errorCode as it was; a
  // known code such as 6 sets it to the code's digits.
  EXPECT_STREQ(zorimReturnCodeName(&interp, 9), "Unhandled error");
  EXPECT_EQ(value("::errorCode"), "<missing>");
  EXPECT_STREQ(zorimReturnCodeName(&interp, 6), "stop");
  EXPECT_EQ(value("::errorCode"), "6");
  EXPECT_STREQ(zorimReturnCodeName(&interp, -1), "Unhandled error");
  EXPECT_EQ(value("::errorCode"), "6");
}

TEST(TypeNames, TableAndOutOfRange) {
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "auto"}, {1, "const"}, {7, "dictionary"}, {10, "list"}, {11, "error"}, {-1, "error"}};
  // Both the code past the table (11) and a negative code read "error".
  for (const auto& [code, name] : cases) EXPECT_STREQ(zorimTypeName(code), name) << code;
}

TEST_F(InterpTest, ErrorKindStoresCodeAndText) {
  testing::internal::CaptureStdout();
  // While verbose is on, the kind prints "where: text" with CRLF and stores both the code and the
  // text; turning verbose off only silences the print.
  zorimSetErrorKind(&interp, 1, "eval");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eval: Syntax error\r\n");
  EXPECT_EQ(value("::errorCode"), "1");
  EXPECT_EQ(value("::errorMsg"), "Syntax error");
  zorim::switches().verbose = 0;
  testing::internal::CaptureStdout();
  zorimSetErrorKind(&interp, 5, "lcount");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(value("::errorMsg"), "Memory allocation");
}

TEST_F(InterpTest, FreeZeroesRecordAndAllowsReuse) {
  set_var(&interp, "x", "1", -1);
  zorimPushCallFrame(&interp, "p");
  set_var(&interp, "y", "2", -1);
  zorimSetResult(&interp, "r", 0);
  // Freeing with a pushed frame, variables in both frames and a result set must still return 0 and
  // zero every byte of the record.
  EXPECT_EQ(zorimFreeInterp(&interp), 0);
  const std::vector<unsigned char> zeroes(sizeof interp, 0);
  EXPECT_EQ(std::memcmp(&interp, zeroes.data(), sizeof interp), 0);
  EXPECT_EQ(zorimFreeInterp(nullptr), 0);
  ASSERT_EQ(zorimInitInterp(&interp), 0);
  EXPECT_STREQ(interp.result, "");
  EXPECT_EQ(interp.callframe->level, 0);
  // Re-initialising makes this record the global interpreter again, with an empty result, a
  // level-0 frame and none of the old variables.
  EXPECT_EQ(_pglobal_interp, &interp);
  EXPECT_EQ(value("x"), "<missing>");
}

}  // namespace

// Freeing the newest interpreter hands the global role back to the one before it, never leaving a
// freed one behind (`error` writes ::errorMsg through it).
TEST(GlobalInterp, TheNewestLiveInterpreterTakesOver) {
  zorimInterpreter a{}, b{};
  ASSERT_EQ(zorimInitInterp(&a), 0);
  ASSERT_EQ(zorimInitInterp(&b), 0);
  // The global pointer follows the most recently initialised record; freeing it falls back to the
  // earlier one, and freeing that leaves neither.
  EXPECT_EQ(_pglobal_interp, &b);
  zorimFreeInterp(&b);
  EXPECT_EQ(_pglobal_interp, &a);
  ASSERT_EQ(zorimRegisterCoreCommands(&a, 1, ZORIM_COMMANDS_CURRENT), 0);
  EXPECT_EQ(zorimEval(&a, "error boom", 0, 0), ZORIM_ERROR);
  zorimFreeInterp(&a);
  EXPECT_NE(_pglobal_interp, &a);
  EXPECT_NE(_pglobal_interp, &b);
}
