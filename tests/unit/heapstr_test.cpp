// Heap strings and string vectors.
#include "support/heapstr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "alloc_failure.h"

namespace {

// Hands its string to strfree when the scope ends, even when an assertion returns early.
struct HeapStr {
  char* p = nullptr;
  ~HeapStr() { strfree(&p); }
};

// Count 0 appends the whole text, and any other count stops at that many chars or at the text's
// end, so "ij" with 5 adds two. A null text changes nothing, and "" on a null target still
// allocates an empty string.
TEST(HeapString, AppendCountsAndNulls) {
  HeapStr s;
  strappend(&s.p, "abcdef", 3);
  EXPECT_STREQ(s.p, "abc");
  strappend(&s.p, "gh", 0);
  EXPECT_STREQ(s.p, "abcgh");
  strappend(&s.p, "ij", 5);  // the text ends before the count
  EXPECT_STREQ(s.p, "abcghij");
  char* before = s.p;
  EXPECT_EQ(strappend(&s.p, nullptr, 0), before);
  EXPECT_STREQ(s.p, "abcghij");

  HeapStr empty;
  strappend(&empty.p, "", 0);
  ASSERT_NE(empty.p, nullptr);
  EXPECT_STREQ(empty.p, "");

  HeapStr one;
  chrappend(&one.p, 'x');
  chrappend(&one.p, 'y');
  EXPECT_STREQ(one.p, "xy");
  EXPECT_EQ(strappend(nullptr, "a", 0), nullptr);
}

TEST(HeapString, FailedAppendKeepsTheOldText) {
  EXPECT_WHEN_MEMORY_RUNS_OUT([] {
    // 256u << 20 is 268,435,456 bytes, made before the cap so that only the append has to allocate
    // under it.
    std::string big(256u << 20, 'x');
    char* p = nullptr;
    strappend(&p, "kept", 0);
    char* before = p;
    alloc_failure::cap_address_space();
    return strappend(&p, big.c_str(), 0) == before && p == before && std::strcmp(p, "kept") == 0;
  });
}

TEST(HeapString, FailedCharAppendKeepsTheOldText) {
  EXPECT_WHEN_MEMORY_RUNS_OUT([] {
    // Texts of a megabyte sit in their own mappings; one of these lengths ends its mapping exactly,
    // so one more char needs address space that the cap refuses.
    const size_t base = (1u << 20) - 64;
    char* texts[80] = {};
    // Eighty texts of 1,048,512 to 1,048,591 chars, all made before the cap.
    for (size_t i = 0; i < 80; ++i) makestr(&texts[i], static_cast<unsigned>(base + i), 'a');
    alloc_failure::cap_address_space(0);
    int refused = 0;
    for (size_t i = 0; i < 80; ++i) {
      char* before = texts[i];
      char* after = chrappend(&texts[i], 'b');
      size_t len = std::strlen(texts[i]);
      // An unchanged length marks a refusal, which must leave both the returned and the stored
      // pointer on the old text; any other outcome must be exactly one 'b' longer.
      if (len == base + i) {
        if (after != before || texts[i] != before) return false;
        ++refused;
      } else if (len != base + i + 1 || texts[i][len - 1] != 'b') {
        return false;
      }
    }
    // Requiring at least one refusal keeps the test from passing when the cap never bites.
    return refused > 0;
  });
}

// strfree returns null and clears the pointer, so a second call sees null and again returns null.
TEST(HeapString, FreeTwiceIsHarmless) {
  char* p = nullptr;
  strappend(&p, "x", 0);
  EXPECT_EQ(strfree(&p), nullptr);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(strfree(&p), nullptr);
}

// Length 0 still yields one fill char, "z"; a zero fill with length 4 leaves all five bytes zero,
// terminator included.
TEST(HeapString, MakestrFills) {
  HeapStr a;
  makestr(&a.p, 0, 'z');
  EXPECT_STREQ(a.p, "z");
  HeapStr b;
  makestr(&b.p, 4, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.p[i], 0);
  HeapStr c;
  makestr(&c.p, 3, '-');
  EXPECT_STREQ(c.p, "---");
}

// With a target that already holds text, makestr ends the process with code 1.
TEST(HeapStringDeathTest, MakestrOnNonNullTargetEndsWithFailure) {
  EXPECT_EXIT(
      {
        char* p = strdup("x");
        makestr(&p, 2, 'a');
      },
      testing::ExitedWithCode(1), "");
}

// The second argument becomes the exit code, except that a message with code 0 exits with 1.
TEST(HeapStringDeathTest, FatalExitCodes) {
  EXPECT_EXIT(fatal_exit("FATAL: test", 0), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(fatal_exit(nullptr, 0), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(fatal_exit("FATAL: x", 3), testing::ExitedWithCode(3), "");
}

// A limit of 0 copies nothing, so here it means an empty result and not "no limit"; a null source
// or destination leaves buf unchanged.
TEST(HeapString, BoundedCopies) {
  char buf[16] = "keep";
  strcpy_max(buf, "abcde", 0);
  EXPECT_STREQ(buf, "");
  strcpy_max(buf, "abcde", 3);
  EXPECT_STREQ(buf, "abc");
  strcat_max(buf, "xyz", 2);
  EXPECT_STREQ(buf, "abcxy");
  strcat_max(buf, nullptr, 2);
  strcpy_max(nullptr, "a", 1);
  EXPECT_STREQ(buf, "abcxy");
}

// add appends one copy of s with cap 0, which adds without a limit.
struct Vec {
  char** items = nullptr;
  int count = 0;
  ~Vec() { string_vector_free(&items, count); }
  void add(const char* s) {
    char* p = const_cast<char*>(s);
    count = string_vector_append(&items, count, &p, 1, 0);
  }
};

// Flag 0 matches exactly and flag 1 ignores case; removing "a" at index 0 moves the last item into
// the hole, giving c, b.
TEST(StringVector, RemoveMovesLastIntoHole) {
  Vec v;
  v.add("a");
  v.add("b");
  v.add("c");
  EXPECT_EQ(string_vector_remove(&v.items, &v.count, "zz", 0), 3);
  EXPECT_EQ(v.count, 3);
  EXPECT_EQ(string_vector_remove(&v.items, &v.count, "A", 0), 3);
  EXPECT_EQ(string_vector_remove(&v.items, &v.count, "A", 1), 2);
  EXPECT_STREQ(v.items[0], "c");
  EXPECT_STREQ(v.items[1], "b");
  EXPECT_EQ(string_vector_remove(&v.items, &v.count, "", 0), 2);
}

// Removing the last item frees the array itself, not only the string.
TEST(StringVector, RemovingOnlyItemFreesArray) {
  Vec v;
  v.add("only");
  EXPECT_EQ(string_vector_remove(&v.items, &v.count, "only", 0), 0);
  EXPECT_EQ(v.items, nullptr);
  EXPECT_EQ(v.count, 0);
}

TEST(StringVector, AppendCopiesNullsAndCaps) {
  Vec v;
  char* src[] = {const_cast<char*>("x"), nullptr, const_cast<char*>("z")};
  v.count = string_vector_append(&v.items, v.count, src, 3, 0);
  ASSERT_EQ(v.count, 3);
  EXPECT_NE(v.items[0], src[0]);  // a copy
  EXPECT_EQ(v.items[1], nullptr);
  EXPECT_STREQ(v.items[2], "z");
  // Three items held plus two sources against cap 4 takes only "x"; the result is not stored, so
  // the count is set by hand next.
  EXPECT_EQ(string_vector_append(&v.items, v.count, src, 2, 4), 4);  // cap keeps one
  v.count = 4;
  EXPECT_EQ(string_vector_append(&v.items, v.count, src, 1, -1), 4);
  EXPECT_EQ(string_vector_append(&v.items, v.count, src, 0, 0), 4);
  EXPECT_EQ(string_vector_append(nullptr, 5, src, 1, 0), 0);
  // Growing without a source adds null slots.
  v.count = string_vector_append(&v.items, v.count, nullptr, 2, 0);
  ASSERT_EQ(v.count, 6);
  EXPECT_STREQ(v.items[0], "x");
  EXPECT_EQ(v.items[5], nullptr);

  Vec none;
  // On an empty vector a null source adds no slots.
  EXPECT_EQ(string_vector_append(&none.items, 0, nullptr, 2, 0), 0);
}

// Each buffer is size plus one zero bytes; size 0 leaves the slots null, and count 0 returns the
// array already held.
TEST(StringVector, AllocMakesZeroedBuffers) {
  Vec v;
  ASSERT_NE(string_vector_alloc(&v.items, 3, 4), nullptr);
  v.count = 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(v.items[i], "\0\0\0\0\0", 5), 0);
  Vec n;
  EXPECT_EQ(string_vector_alloc(&n.items, 2, 0)[1], nullptr);
  n.count = 2;
  EXPECT_EQ(string_vector_alloc(&n.items, 0, 4), n.items);
}

}  // namespace
