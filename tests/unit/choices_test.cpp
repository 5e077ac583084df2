// The case-list splitter of switch.
#include "interp/commands/choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = std::vector<std::string>;

// Braces and quotes are stripped, but brackets are kept in the word. Text right after a closing
// quote joins the same word, so "d e"f gives "d ef". Empty braces are dropped unless keep_empty
// keeps them as "{}". The return value is the number of words.
TEST(SplitCaseList, CutsBracedQuotedAndBracketedWords) {
  struct Case {
    const char* text;
    bool keep_empty;
    V words;
  } cases[] = {
      {"a {b c} \"d e\"f [x y]z", false, {"a", "b c", "d ef", "[x y]z"}},
      {"a {}", false, {"a"}},
      {"a {}", true, {"a", "{}"}},
      {"a\t{b {c}}\r\n\"q\\\"r\"", false, {"a", "b {c}", "q\\\"r"}},
      {"\"a\"\"\"", false, {"a\""}},
      // Unclosed openers run to the end of the text.
      {"{", true, {"{}"}},
      {"{a b", false, {"a b"}},
      {"\"a", false, {"a"}},
      {"[", false, {"["}},
      {"[a b", false, {"[a b"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    V out;
    EXPECT_EQ(zorim::zorimSplitCaseList(c.text, out, c.keep_empty), static_cast<int>(c.words.size())) << c.text;
    EXPECT_EQ(out, c.words) << c.text;
  }
}

// An output vector that already has entries makes the splitter return 0 and leaves it untouched.
TEST(SplitCaseList, AFilledVectorGivesNothing) {
  V out{"x"};
  EXPECT_EQ(zorim::zorimSplitCaseList("a b", out, false), 0);
  EXPECT_EQ(out, V{"x"});
}

}  // namespace
