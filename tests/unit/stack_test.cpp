// Fixed-capacity stacks and the call-trace stack.
#include "support/stack.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alloc_failure.h"

// Stack(INT_MAX) asks for 16 GiB: under ASan a refused allocation must come back as null.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// push returns the index it filled, or -1 when the stack is full. pop returns the last value.
// pushstr on a value-mode stack is refused with -1.
TEST(Stack, CapacityAndRefusals) {
  Stack s(2);
  EXPECT_EQ(s.push(10), 0);
  EXPECT_EQ(s.push(11), 1);
  EXPECT_EQ(s.push(12), -1);
  EXPECT_EQ(s.count(), 2);
  EXPECT_EQ(s.pop(), 11);
  EXPECT_EQ(s.pushstr("x"), -1);  // value mode

  // A capacity of zero or less falls back to 100, and default_size reports that the fallback was
  // used.
  for (int cap : {0, -5}) {
    Stack d(cap);
    EXPECT_EQ(d.size(), 100);
    EXPECT_EQ(d.default_size(), 1);
  }

  // A string-mode stack refuses push with -2, and refuses empty or null strings with -1 without
  // counting them.
  Stack strings(1, 1);
  EXPECT_EQ(strings.push(1), -2);
  EXPECT_EQ(strings.pushstr(""), -1);
  EXPECT_EQ(strings.pushstr(nullptr), -1);
  EXPECT_EQ(strings.count(), 0);
  EXPECT_EQ(strings.pushstr("a"), 0);
  EXPECT_EQ(strings.push(1), -1);  // full is tested before the mode
  EXPECT_EQ(strings.pushstr("b"), -1);
}

// On an empty stack, pop gives 0 and peek gives null. item gives null outside 0..count-1. Values
// come back as pointers holding the pushed number.
TEST(Stack, EmptyAccess) {
  Stack s(3);
  EXPECT_EQ(s.pop(), 0);
  EXPECT_EQ(s.peek(), nullptr);
  EXPECT_TRUE(s.is_empty());
  s.push(5);
  EXPECT_EQ(s.item(1), nullptr);
  EXPECT_EQ(s.item(-1), nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(s.item(0)), 5);
  EXPECT_EQ(reinterpret_cast<intptr_t>(s.peek()), 5);
}

// popstr passes ownership to the caller, who frees the string. destroy leaves the stack invalid
// with size 0.
TEST(Stack, PoppedStringOutlivesTheStack) {
  char* kept = nullptr;
  {
    Stack s(4, 1);
    s.pushstr("first");
    s.pushstr("second");
    kept = s.popstr();
    s.destroy();
    EXPECT_FALSE(s.is_valid());
    EXPECT_EQ(s.size(), 0);
  }
  EXPECT_STREQ(kept, "second");  // ASan would flag a use after free here
  std::free(kept);
}

TEST(Stack, ClearFreesAndKeepsCapacity) {
  Stack s(3, 1);
  s.pushstr("a");
  s.pushstr("b");
  s.clear();
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.size(), 3);
  EXPECT_EQ(s.pushstr("c"), 0);
  EXPECT_STREQ(static_cast<char*>(s.item(0)), "c");
}

TEST(Stack, ConstructAgainAfterDestroy) {
  Stack s(2, 1);
  s.pushstr("x");
  s.destroy();
  // After destroy, running the destructor and placement-constructing in the same storage gives a
  // working stack.
  s.~Stack();
  new (&s) Stack(5, 0);
  EXPECT_TRUE(s.is_valid());
  EXPECT_EQ(s.size(), 5);
  EXPECT_EQ(s.push(1), 0);
}

TEST(Stack, HugeCapacityNeverCrashes) {
  // A capacity of INT_MAX is either allocated or refused. A refused stack is invalid, has size 0
  // and turns away every push.
  Stack s(INT_MAX, 1);
  if (s.is_valid()) {
    EXPECT_EQ(s.size(), INT_MAX);
    EXPECT_EQ(s.pushstr("a"), 0);
  } else {
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.pushstr("a"), -1);
  }
}

TEST(Stack, OverflowReport) {
  Stack s(1, 1);
  // With overflow reporting on, a refused pushstr prints a line naming the string, ending in
  // "(1)".
  s.set_report_overflow(1);
  s.pushstr("a");
  testing::internal::CaptureStdout();
  EXPECT_EQ(s.pushstr("b"), -1);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("::pushstr(b) Overflow at "), std::string::npos) << out;
  EXPECT_NE(out.find("(1)\n"), std::string::npos) << out;
}

TEST(Stack, FailedCopyPushesNothing) {
  // When copying the string fails, nothing is pushed and the earlier entry stays.
  EXPECT_WHEN_MEMORY_RUNS_OUT([] {
    std::string big(256u << 20, 'x');
    Stack s(4, 1);
    s.pushstr("top");
    alloc_failure::cap_address_space();
    return s.pushstr(big.c_str()) == -1 && s.count() == 1;
  });
}

TEST(Stack, CallTraceStack) {
  // call_trace_stack returns the same shared stack each time, with the default capacity of 100.
  Stack* trace = call_trace_stack();
  ASSERT_EQ(trace, call_trace_stack());
  EXPECT_EQ(trace->size(), 100);
  trace->clear();
  EXPECT_EQ(trace->pushstr("cmd {a}"), 0);
  trace->clear();
  EXPECT_TRUE(trace->is_empty());
}

}  // namespace
