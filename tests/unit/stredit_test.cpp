// In-place editing and replacement in fixed buffers and heap strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/heapstr.h"
#include "time_limit.h"
#include "support/source_marker.h"
#include "support/strsearch.h"
#include "work_count.h"

namespace {

// Owns a heap string built by strappend and released by strfree. p starts null, so the first
// strappend has nothing to extend.
struct HeapStr {
  char* p = nullptr;
  explicit HeapStr(const char* text) { strappend(&p, text, 0); }
  ~HeapStr() { strfree(&p); }
};

// Runs an in-place edit on a copy of text and hands back the result.
template <typename Edit>
std::string edited(const char* text, Edit edit) {
  // The explicit zero lies inside the string's size, so the edit gets a terminated, writable
  // buffer. c_str then stops at the first NUL the edit leaves, so a shortened text reads back at
  // its new length.
  std::string buf(text);
  buf.push_back(0);
  char* r = edit(buf.data());
  // Every in-place edit must hand back the buffer it was given.
  EXPECT_EQ(r, buf.data());
  return std::string(buf.c_str());
}

TEST(StrEdit, InPlaceEdits) {
  struct Case {
    const char* text;
    char* (*edit)(char*);
    const char* want;
  };
  // strdel_first drops the first n characters. A nonzero fill pads the end so the length stays. n
  // of 0, or n past the length (7 > 6), changes nothing. undouble_char turns each pair into one
  // and keeps an odd leftover, so five 'a' give three. The drop_*_if_in_set edits remove one end
  // character only when it is in the set. Stripping a text made only of set characters leaves it
  // empty. replace_set_chars with 0 deletes the matches.
  const Case cases[] = {
      {"abcdef", [](char* s) { return strdel_first(s, 2, 0); }, "cdef"},
      {"abcdef", [](char* s) { return strdel_first(s, 2, 'x'); }, "cdefxx"},
      {"abcdef", [](char* s) { return strdel_first(s, 7, 0); }, "abcdef"},
      {"abcdef", [](char* s) { return strdel_first(s, 0, 0); }, "abcdef"},
      {"abcdef", [](char* s) { return strdel_first(s, 6, 'y'); }, "yyyyyy"},
      {"aaaa", [](char* s) { return undouble_char(s, 'a'); }, "aa"},
      {"aaaaa", [](char* s) { return undouble_char(s, 'a'); }, "aaa"},
      {"''x''''", [](char* s) { return undouble_char(s, '\''); }, "'x''"},
      {",a,", [](char* s) { return drop_first_if_in_set(s, ",;"); }, "a,"},
      {"a,", [](char* s) { return drop_first_if_in_set(s, ",;"); }, "a,"},
      {",a;", [](char* s) { return drop_last_if_in_set(s, ",;"); }, ",a"},
      {" \t a b \t", [](char* s) { return strip_leading_set(s, " \t"); }, "a b \t"},
      {" \t a b \t", [](char* s) { return strip_trailing_set(s, " \t"); }, " \t a b"},
      {"   ", [](char* s) { return strip_leading_set(s, " "); }, ""},
      {"   ", [](char* s) { return strip_trailing_set(s, " "); }, ""},
      {"xxaxx", [](char* s) { return strip_leading_char(s, 'x'); }, "axx"},
      {"xxaxx", [](char* s) { return strip_trailing_char(s, 'x'); }, "xxa"},
      {"--a-b--", [](char* s) { return trim_set(s, "-"); }, "a-b"},
      {"----", [](char* s) { return trim_set(s, "-"); }, ""},
      {"a.b.c", [](char* s) { return replace_char(s, '.', '/'); }, "a/b/c"},
      {"a.b,c", [](char* s) { return replace_set_chars(s, ".,", '_'); }, "a_b_c"},
      {"a.b,c", [](char* s) { return replace_set_chars(s, ".,", 0); }, "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(edited(c.text, c.edit), c.want) << c.text;
}

// A null text comes back as null. A null set differs by function: trim_set returns null, while
// strip_trailing_set hands back the text untouched.
TEST(StrEdit, NullsAreHandedBack) {
  EXPECT_EQ(strdel_first(nullptr, 1, 0), nullptr);
  EXPECT_EQ(undouble_char(nullptr, 'a'), nullptr);
  EXPECT_EQ(strip_leading_set(nullptr, " "), nullptr);
  EXPECT_EQ(replace_set_chars(nullptr, " ", 0), nullptr);
  char text[] = "abc";
  EXPECT_EQ(trim_set(text, nullptr), nullptr);
  EXPECT_EQ(trim_set(nullptr, " "), nullptr);
  EXPECT_EQ(strip_trailing_set(text, nullptr), text);
  EXPECT_STREQ(text, "abc");
}

// The key is matched case-insensitively. On success the buffer is returned; when there is no match
// or the grown text would not fit, null is returned and the buffer is left as it was.
TEST(Replace, FirstInFixedBuffer) {
  char buf[16] = "Hello World";
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "WORLD", "there!"), buf);
  EXPECT_STREQ(buf, "Hello there!");
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "missing", "x"), nullptr);
  // The grown text would need 18 bytes.
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "hello", "Goodbye!!!"), nullptr);
  // The refused growth left the previous text in place.
  EXPECT_STREQ(buf, "Hello there!");
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "hello", "Hi"), buf);
  EXPECT_STREQ(buf, "Hi there!");
  // Empty or null key/text or no capacity: unchanged, buffer handed back.
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "", "x"), buf);
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "Hi", nullptr), buf);
  EXPECT_EQ(replace_first_ci(buf, 0, "Hi", "x"), buf);
  EXPECT_STREQ(buf, "Hi there!");
  // "Hi there!" is 9 characters. "Hi" becoming "Farewell" adds 6, giving 15 characters plus the
  // terminator, exactly the 16-byte capacity.
  EXPECT_EQ(replace_first_ci(buf, sizeof buf, "hi", "Farewell"), buf);  // exactly 16 bytes
  EXPECT_STREQ(buf, "Farewell there!");

  // No terminator within capacity: refused without reading past it.
  char raw[4] = {'a', 'b', 'c', 'd'};
  // Both replace functions refuse a buffer with no terminator inside the given capacity.
  EXPECT_EQ(replace_first_ci(raw, 4, "a", "x"), nullptr);
  EXPECT_EQ(replace_first_checked(raw, 4, "a", "x"), nullptr);

  // Like replace_first_ci, the key here matches regardless of case. "a1234c" plus its terminator
  // takes 7 of the 8 bytes. Turning "1" into "xyz" would need 9, so it is refused. Unlike
  // replace_first_ci, a null key or zero capacity gives null.
  char small[8] = "abc";
  EXPECT_EQ(replace_first_checked(small, sizeof small, "B", "1234"), small);
  EXPECT_STREQ(small, "a1234c");
  EXPECT_EQ(replace_first_checked(small, sizeof small, "1", "xyz"), nullptr);
  EXPECT_EQ(replace_first_checked(small, sizeof small, nullptr, "x"), nullptr);
  EXPECT_EQ(replace_first_checked(small, 0, "a", "x"), nullptr);
  EXPECT_STREQ(small, "a1234c");
}

// The return value is the new length. "one TWO three" (13) minus 3 plus 1 is 11. Then 11 minus 5
// plus 9 is 15. A missing key gives 0.
TEST(Replace, FirstOnHeapStringReturnsNewLength) {
  HeapStr s("one TWO three");
  EXPECT_EQ(replace_first_ci_heap(&s.p, "two", "2"), 11);  // shrinks in place
  EXPECT_STREQ(s.p, "one 2 three");
  EXPECT_EQ(replace_first_ci_heap(&s.p, "THREE", "drei-drei"), 15);  // grows into a new copy
  EXPECT_STREQ(s.p, "one 2 drei-drei");
  EXPECT_EQ(replace_first_ci_heap(&s.p, "four", "4"), 0);
  EXPECT_STREQ(s.p, "one 2 drei-drei");
  // An empty replacement also reports 0, like a missed key.
  EXPECT_EQ(replace_first_ci_heap(&s.p, "one", ""), 0);
  // A null pointer-to-pointer and a null string both give 0, and the null string stays null.
  EXPECT_EQ(replace_first_ci_heap(nullptr, "a", "b"), 0);
  char* none = nullptr;
  EXPECT_EQ(replace_first_ci_heap(&none, "a", "b"), 0);
  EXPECT_EQ(none, nullptr);
}

// Replacement never grows the text: a longer `with` leaves it unchanged. Scanning resumes after
// each inserted piece. An empty key or an empty `with` changes nothing. nocase folds the key match
// only.
TEST(Replace, AllInPlace) {
  struct Case {
    const char* text;
    const char* key;
    const char* with;
    int nocase;
    const char* want;
  };
  const Case cases[] = {
      {"a-b-c", "-", "+", 0, "a+b+c"},
      {"a-b-c", "-", "++", 0, "a-b-c"},  // the buffer never grows
      {"a--b", "--", "-", 0, "a-b"},
      {"aaaa", "aa", "a", 0, "aa"},  // inserted text is not looked at again
      {"xAbyaB", "ab", "_", 1, "x_y_"},
      {"xAbyaB", "ab", "_", 0, "xAbyaB"},
      {"abc", "", "x", 0, "abc"},
      {"abc", "b", "", 0, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(edited(c.text, [&](char* s) { return replaces_all(s, c.key, c.with, c.nocase); }), c.want) << c.text;
  EXPECT_EQ(replaces_all(nullptr, "a", "b", 0), nullptr);
}

// replaces_all_dynamic returns the string's current pointer after any reallocation. Here an empty
// `with` deletes the key, and longer replacements grow the text.
TEST(Replace, AllOnHeapString) {
  struct Case {
    const char* text;
    const char* key;
    const char* with;
    const char* want;
  };
  const Case cases[] = {
      {"abc", "b", "", "ac"},
      {"abc", "abc", "", ""},  // emptied text is stored as ""
      {"aaa", "a", "bb", "bbbbbb"},
      {"aaaa", "aa", "a", "aa"},
      {"abc", "", "x", "abc"},
      {"abc", "z", "x", "abc"},
  };
  for (const auto& c : cases) {
    HeapStr s(c.text);
    EXPECT_EQ(replaces_all_dynamic(&s.p, c.key, c.with), s.p);
    EXPECT_STREQ(s.p, c.want) << c.text << " " << c.key;
  }
  HeapStr s("abc");
  // A null `with` leaves the text as it was.
  EXPECT_STREQ(replaces_all_dynamic(&s.p, "b", nullptr), "abc");
  char* none = nullptr;
  EXPECT_EQ(replaces_all_dynamic(&none, "a", "b"), nullptr);
  EXPECT_EQ(replaces_all_dynamic(nullptr, "a", "b"), nullptr);
}

// 1,048,576 hits each add 4095 bytes, about 4.29 billion in all, which is beyond an int length.
// Expected handling is a FATAL line carrying source_line_marker, with the pointer and text left
// unchanged.
TEST(Replace, AllOnHeapStringReportsAResultTooLargeToHold) {
  source_line_marker = 42;
  std::string text(1 << 20, 'a');
  std::string with(4096, 'b');  // 1M hits x 4095 more bytes: past what an int length holds
  HeapStr s(text.c_str());
  char* before = s.p;
  testing::internal::CaptureStdout();
  EXPECT_EQ(replaces_all_dynamic(&s.p, "a", with.c_str()), before);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FATAL: At 42 in replaces_all_dynamic\n");
  EXPECT_EQ(s.p, before);
  EXPECT_EQ(std::strlen(s.p), text.size());
  // The marker is reset so the value 42 does not show in later reports.
  source_line_marker_reset();
}

// Each of the 100,000 hits turns "X" into "YZ", one byte longer. The work count must grow linearly
// from 10,000 hits upward.
TEST(Replace, AllOnHeapStringIsLinear) {
  auto text_of = [](size_t hits) {
    std::string big;
    for (size_t i = 0; i < hits; ++i) big += "abcdefgh-X";
    return big;
  };
  const std::string big = text_of(100000);  // 1 MB, 100,000 hits
  HeapStr s(big.c_str());
  replaces_all_dynamic(&s.p, "X", "YZ");
  auto counted = [&](size_t n) {
    const std::string text = text_of(n);
    HeapStr t(text.c_str());
    return work_count::work_of([&] { replaces_all_dynamic(&t.p, "X", "YZ"); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 10000));
  EXPECT_EQ(std::strlen(s.p), big.size() + 100000);
  EXPECT_EQ(std::strncmp(s.p, "abcdefgh-YZabc", 14), 0);
}

}  // namespace
