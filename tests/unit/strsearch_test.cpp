// Search, char classes, counting, brackets, ASCII compares and wildcard matching.
#include "support/strsearch.h"

#include <gtest/gtest.h>

#include <string>

#include "work_count.h"

namespace {

// Positions are 1-based, and 0 means not found. An empty or null text or substring also gives 0.
// strrpos gives the start of the last match ("abab", "ab" → 3). chrpos_any and chrrpos_any give
// the first or last character from the set ("o" at 5, last "l" at 4). The _ci forms fold case.
TEST(StrSearch, SubstringPositions) {
  struct Case {
    int (*fn)(const char*, const char*);
    const char* text;
    const char* sub;
    int want;
  };
  const Case cases[] = {
      {strpos, "hello", "lo", 4},       {strpos, "hello", "", 0},          {strpos, "", "a", 0},
      {strpos, nullptr, "a", 0},        {strpos, "hello", nullptr, 0},     {strpos, "hello", "xyz", 0},
      {strrpos, "hello", "l", 4},       {strrpos, "abab", "ab", 3},        {strrpos, "ab", "abc", 0},
      {strrpos, "hello", "", 0},        {strpos_ci, "hello", "LL", 3},     {strpos_ci, "ab", "abc", 0},
      {strpos_ci, "aaB", "AB", 2},      {strrpos_ci, "AbcABC", "abc", 4},  {strrpos_ci, nullptr, "a", 0},
      {chrpos_any, "hello", "xyo", 5},  {chrpos_any, "hello", "", 0},      {chrpos_any, "", "a", 0},
      {chrrpos_any, "hello", "lh", 4},  {chrrpos_any, "hello", "xyz", 0},  {chrrpos_any, nullptr, "h", 0},
      {chrpos_any_ci, "hello", "LX", 3}, {chrrpos_any_ci, "hello", "HL", 4}, {chrpos_any_ci, "h", nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.fn(c.text, c.sub), c.want) << (c.text ? c.text : "(null)") << " / " << (c.sub ? c.sub : "(null)");
}

// "hello" has its first 'l' at 3 and its last at 4.
TEST(StrSearch, CharPositionsNeverFindTheTerminator) {
  EXPECT_EQ(chrpos("hello", 'l'), 3);
  EXPECT_EQ(chrrpos("hello", 'l'), 4);
  EXPECT_EQ(chrpos_ci("hello", 'L'), 3);
  EXPECT_EQ(chrpos_ci("HELLO", 'l'), 3);
  EXPECT_EQ(chrpos(nullptr, 'a'), 0);
  EXPECT_EQ(chrpos_ci(nullptr, 'a'), 0);
  EXPECT_EQ(chrrpos(nullptr, 'a'), 0);
  // NUL is never found, in particular not at the terminator's position.
  EXPECT_EQ(chrpos("abc", 0), 0);
  EXPECT_EQ(chrrpos("abc", 0), 0);
  EXPECT_EQ(chrpos_ci("abc", 0), 0);
}

// Folding changes ASCII letters only, so bytes above 0x7F stay as they are and match no other
// case.
TEST(StrSearch, FoldingAndClassesAreAsciiOnly) {
  EXPECT_EQ(upper_char('a'), 'A');
  EXPECT_EQ(upper_char('Z'), 'Z');
  EXPECT_EQ(lower_char('Q'), 'q');
  EXPECT_EQ(upper_char('\xE9'), '\xE9');
  EXPECT_EQ(lower_char('\xC9'), '\xC9');
  EXPECT_EQ(chrpos_ci("\xE9", '\xC9'), 0);

  // Only tab, newline, carriage return and space count as space. Vertical tab, form feed and 0xA0
  // do not.
  for (char c : std::string("\t\n\r ")) EXPECT_EQ(is_space_char(c), 1);
  for (char c : std::string("\v\fa\xA0")) EXPECT_EQ(is_space_char(c), 0);

  // Only a text that is exactly one operator character counts. "a+", "" and null give 0.
  for (char c : std::string("+-/*%!~&|^<>?=")) EXPECT_EQ(is_operator_char(std::string(1, c).c_str()), 1) << c;
  EXPECT_EQ(is_operator_char("a+"), 0);
  EXPECT_EQ(is_operator_char(""), 0);
  EXPECT_EQ(is_operator_char(nullptr), 0);

  struct ClassCase {
    const char* text;
    int alnum;
    int alpha;
  };
  // An empty text passes both class checks; null and any non-ASCII byte fail them.
  const ClassCase classes[] = {
      {"abcXYZ", 1, 1}, {"abc123", 1, 0}, {"abc 123", 0, 0}, {"", 1, 1}, {"caf\xE9", 0, 0}, {nullptr, 0, 0},
  };
  for (const auto& c : classes) {
    EXPECT_EQ(is_all_alnum(c.text), c.alnum) << (c.text ? c.text : "(null)");
    EXPECT_EQ(is_all_alpha(c.text), c.alpha) << (c.text ? c.text : "(null)");
  }
}

TEST(StrSearch, LengthsAndCounts) {
  // strlen_max caps the length at n; a negative n gives 0, and null gives 0.
  EXPECT_EQ(strlen_max("hello", 3), 3);
  EXPECT_EQ(strlen_max("hi", 10), 2);
  EXPECT_EQ(strlen_max(nullptr, 3), 0);
  EXPECT_EQ(strlen_max("hi", -1), 0);
  // Bounded: a buffer without a terminator inside n is never read past n.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(strlen_max(unterminated, 4), 4);

  EXPECT_EQ(count_char("banana", 'a'), 3);
  EXPECT_EQ(count_char("banana", 0), 0);
  EXPECT_EQ(count_char(nullptr, 'a'), 0);

  // In count_any a backslash pair counts once. So three backslashes count 2, and "a\\b" against
  // the set "\b" counts the pair once and the 'b' once.
  EXPECT_EQ(count_any("\\\\", "\\"), 1);   // a doubled backslash counts once
  EXPECT_EQ(count_any("\\\\\\", "\\"), 2);
  EXPECT_EQ(count_any("a\\\\b", "\\b"), 2);
  EXPECT_EQ(count_any("a,b;c", ",;"), 2);
  EXPECT_EQ(count_any("aa", nullptr), 0);
  // count_any_ci counts each letter of "AbBa" regardless of case, giving 4.
  EXPECT_EQ(count_any_ci("AbBa", "ab"), 4);
  EXPECT_EQ(count_any_ci("\\\\", "\\"), 2);  // no backslash rule

  // bracket_balance counts opens minus closes from the given sets: "((a)" gives 2 − 1 = 1, and
  // "a)" gives −1. A null set gives 0.
  EXPECT_EQ(bracket_balance("((a)", "(", ")"), 1);
  EXPECT_EQ(bracket_balance("a)", "(x", ")y"), -1);
  EXPECT_EQ(bracket_balance("", "(", ")"), 0);
  EXPECT_EQ(bracket_balance("((", nullptr, ")"), 0);
}

TEST(StrSearch, BracketMatching) {
  struct Case {
    const char* text;
    int want;
    int want_or_zero;
  };
  // match_bracket gives the 1-based position of the close that ends the first group, so "(a(b)c)d"
  // gives 7. An unclosed group gives −1, and an empty or null text gives −3. match_bracket_or_zero
  // turns those failures into 0, and its results for texts starting with ')' are as listed.
  const Case cases[] = {
      {"(a(b)c)d", 7, 7}, {"(ab", -1, 0}, {"ab", 1, 1}, {"", -3, 0}, {nullptr, -3, 0},
      {")a", 1, 0},  // starts with close: depth below 0 at once
      {")(a)(", 1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(match_bracket(c.text, '(', ')'), c.want) << (c.text ? c.text : "(null)");
    EXPECT_EQ(match_bracket_or_zero(c.text, '(', ')'), c.want_or_zero) << (c.text ? c.text : "(null)");
  }
  // Deep nesting is walked, not recursed.
  std::string deep(1 << 20, '(');
  // A million opens with no close give −1, and 0 from the or_zero form.
  EXPECT_EQ(match_bracket(deep.c_str(), '(', ')'), -1);
  EXPECT_EQ(match_bracket_or_zero(deep.c_str(), '(', ')'), 0);
}

TEST(StrSearch, AsciiCompares) {
  EXPECT_EQ(stricmp_ascii("Hello", "hELLO"), 0);
  EXPECT_LT(stricmp_ascii("_b", "a"), 0);  // folded to lower case: '_' < 'a'
  EXPECT_GT(stricmp_ascii("b", "A"), 0);
  EXPECT_LT(stricmp_ascii("ab", "abc"), 0);
  EXPECT_NE(stricmp_ascii("\xE9", "\xC9"), 0);
  // A null text compares equal to an empty one.
  EXPECT_EQ(stricmp_ascii(nullptr, ""), 0);
  // strnicmp_ascii compares at most n characters, so a difference at the fourth matters only when
  // n is 4. When one text ends first, the compare stops without failing.
  EXPECT_EQ(strnicmp_ascii("abcX", "ABCy", 3), 0);
  EXPECT_NE(strnicmp_ascii("abcX", "ABCy", 4), 0);
  EXPECT_EQ(strnicmp_ascii("ab", "AB", 10), 0);
}

TEST(StrSearch, PrintCharRun) {
  testing::internal::CaptureStdout();
  // The first two arguments are the character and how many copies to print. A nonzero third
  // argument adds a newline, and a count of 0 prints nothing, not even the newline.
  print_char_run('-', 3, 1);
  print_char_run('x', 2, 0);
  print_char_run('y', 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "---\nxx\n");
}

TEST(Wildcard, Matches) {
  struct Case {
    const char* text;
    const char* pattern;
    int nocase;
    int want;
  };
  // '*' matches any run, including an empty one, and '?' matches exactly one character. An empty
  // pattern matches only empty text. nocase folds ASCII only, so 0xE9 and 0xC9 stay different. A
  // null text or pattern never matches.
  const Case cases[] = {
      {"hello.txt", "*.txt", 0, 1}, {"hello.txt", "h?llo*", 0, 1}, {"hello.txt", "*.TXT", 0, 0},
      {"hello.txt", "*.TXT", 1, 1}, {"axxbyyc", "a*b*c", 0, 1},    {"axxbyy", "a*b*c", 0, 0},
      {"", "**", 0, 1},             {"", "", 0, 1},                {"", "?", 0, 0},
      {"a", "", 0, 0},              {"abc", "abc", 0, 1},          {"abc", "ab", 0, 0},
      {"abc", "a?c", 0, 1},         {"ac", "a?c", 0, 0},           {"abcbc", "*bc", 0, 1},
      {"mississippi", "*sip*", 0, 1}, {"\xE9t\xE9", "\xC9*", 1, 0}, {"\xE9", "\xE9", 1, 1},
      {"ABC", "a*", 1, 1},          {nullptr, "*", 0, 0},          {"a", nullptr, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcard_match(c.text, c.pattern, c.nocase), c.want)
        << (c.text ? c.text : "(null)") << " ~ " << (c.pattern ? c.pattern : "(null)") << " nocase " << c.nocase;
}

// A run of a's with no 'b' gives each star many possible splits. The counted work must still grow
// linearly from 10,000 characters.
TEST(Wildcard, PathologicalPatternIsLinear) {
  std::string text(10000, 'a');
  EXPECT_EQ(wildcard_match(text.c_str(), "*a*a*a*a*a*b", 0), 0);
  text += 'b';
  EXPECT_EQ(wildcard_match(text.c_str(), "*a*a*a*a*a*b", 0), 1);
  auto counted = [](size_t n) {
    const std::string as(n, 'a');
    return work_count::work_of([&] { EXPECT_EQ(wildcard_match(as.c_str(), "*a*a*a*a*a*b", 0), 0); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 10000));
}

}  // namespace
