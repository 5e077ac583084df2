// Parsed scripts are reused by text: a body run many times is tokenised once, a reused buffer
// with new content is tokenised again, and nothing observable changes.
#include "eval_fixture.h"

#include <string>

#include "interp/commands/script_commands.h"
#include "interp/commands/var_commands.h"
#include "work_count.h"

namespace {

using eval_test::EvalTest;

TEST_F(EvalTest, SameTextParsedOnce) {
  ASSERT_EQ(eval("set i 0"), 0);
  uint64_t before = zorim::parse_count();
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(eval("set x [set i] ; set y $x"), 0);
  // The script and its one bracket, each once.
  EXPECT_EQ(zorim::parse_count() - before, 2u);

  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "set a 1");
  ASSERT_EQ(eval(buffer), 0);
  std::snprintf(buffer, sizeof buffer, "set a 2");
  before = zorim::parse_count();
  ASSERT_EQ(eval(buffer), 0);
  EXPECT_EQ(zorim::parse_count() - before, 1u);
  EXPECT_EQ(value("a"), "2");
}

TEST_F(EvalTest, TextsAlikeAtBothEndsStayApart) {
  // Same length, same first and last bytes: only the middle tells them apart.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(eval("set q {aa bb 1 cc dd}"), 0);
    EXPECT_EQ(value("q"), "aa bb 1 cc dd");
    ASSERT_EQ(eval("set q {aa bb 2 cc dd}"), 0);
    EXPECT_EQ(value("q"), "aa bb 2 cc dd");
  }
}

TEST_F(EvalTest, CachedScriptBehavesAsFresh) {
  // A parse error still comes after the commands before it, every time.
  for (int round = 0; round < 3; ++round) {
    std::string out;
    set_var(&interp, "n", "0", -1);
    EXPECT_EQ(eval_quiet("set n 1; rec {*} x; set n 2", &out), 1);
    EXPECT_EQ(value("n"), "1");
    // Side effects of {*} and [] on the result stay.
    EXPECT_EQ(eval("set l {a b}; rec {*}$l; set r []"), 0);
    EXPECT_EQ(value("r"), "");
    EXPECT_EQ(eval("set l {a b}; set r [rec {*}$l][]"), 0);
    EXPECT_EQ(interp.last_subst_code, 0);
  }
}

TEST_F(EvalTest, LargeTextRunsTheSameStreamedParsedAndCached) {
  // Past 64 KB a text met for the first time runs as it is tokenised; the second run parses it
  // whole and the third finds it cached: all three must be alike, across every piece boundary.
  std::string text = "set n 0\n";
  for (int i = 0; i < 6000; ++i) {
    text += "set x [set y " + std::to_string(i) + "]; set n $x\n";
    if (i % 700 == 0) text += "set q \"a;\nb [set y]\"\nset l {a b}; set w [code 0 {*}$l]$x\n";
  }
  text += "set before $n; rec {*} x; set after 1\n";
  ASSERT_GT(text.size(), 64u << 10);
  std::string first;
  for (int round = 0; round < 3; ++round) {
    std::string out;
    set_var(&interp, "after", "0", -1);
    EXPECT_EQ(eval_quiet(text.c_str(), &out), 1) << round;
    if (round == 0) first = out;
    EXPECT_EQ(out, first) << round;
    EXPECT_NE(out.find("' set n $x\nset before $n; rec {'..."), std::string::npos) << out;
    EXPECT_EQ(value("before"), "5999");
    EXPECT_EQ(value("x"), "5999");
    EXPECT_EQ(value("q"), "a;\nb 5600");
    EXPECT_EQ(value("w"), "a5600");
    EXPECT_EQ(value("after"), "0");
  }
  // A code that ends the evaluation part way ends the text with its result, streamed or not.
  std::string ends = "set r 0\n";
  while (ends.size() < (64u << 10)) ends += "set r [set r]\n";
  ends += "code 3 stop\nset r never\n";
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(eval(ends.c_str()), 3);
    EXPECT_STREQ(interp.result, "stop");
  }
}

TEST_F(EvalTest, StreamedTextLeavesTheBracketBoundToOthers) {
  // The brackets of a large text run once are dropped as it goes, and so is their weight: the
  // scripts run after it still keep theirs.
  std::string text;
  for (int i = 0; i < 150000; ++i) text += "set x [set y " + std::to_string(i) + "]\n";
  ASSERT_EQ(eval(text.c_str()), 0);
  EXPECT_EQ(value("x"), "149999");
  ASSERT_EQ(eval("set i 0"), 0);
  const uint64_t before = zorim::parse_count();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(eval("set z [set i]; set w $z"), 0);
  EXPECT_EQ(zorim::parse_count() - before, 2u);
}

TEST_F(EvalTest, CacheEvictsUnderPressureWhileEntriesRun) {
  // A body that evaluates many distinct texts keeps running after its own entry left the cache.
  add("flood", [](zorimInterpreter* in, int32_t, char**, void*) -> int32_t {
    for (int i = 0; i < 3000; ++i) zorimEval(in, ("set v" + std::to_string(i) + " " + std::to_string(i)).c_str(), 0, 0);
    return ZORIM_OK;
  });
  EXPECT_EQ(eval("flood; set after [set v2999]"), 0);
  EXPECT_EQ(value("after"), "2999");
}

// `set s {rec; uplevel $s-}; uplevel $s` runs a new text one byte longer at every level, each once,
// all alive until the nesting budget ends the chain. Each runs from the word that holds it: no copy
// and no cache entry, however deep the chain goes; the budget counts each level as before and the
// chain stops at the same level with the quick paths off.
TEST_F(EvalTest, TextsRunOnceFromHeldWordsAreNeitherCopiedNorCached) {
  add("uplevel", zorimCommandUplevel);
  zorimRemoveCommand(&interp, "eval");
  add("eval", zorimCommandEval);
  struct Run {
    size_t levels;
    uint64_t copied;
    uint64_t parsed;
  };
  auto chain = [&](const char* script, size_t budget, bool quick) {
    zorim::reset_eval_state();
    zorim::eval_state().running_bytes_limit = budget;
    zorim::set_quick_paths(quick);
    eval_test::recorded().clear();
    std::string out;
    EXPECT_EQ(eval_quiet(script, &out), 1);
    zorim::set_quick_paths(true);
    EXPECT_NE(out.find("eval: Nesting limit reached: Stack overflow"), std::string::npos) << out;
    EXPECT_EQ(zorim::eval_state().running_bytes, 0u);
    return Run{eval_test::recorded().size(), zorim::copied_script_bytes(), zorim::parse_count()};
  };
  // Through the word itself, and through the text joined of several words.
  for (const char* script : {"set s {rec; uplevel $s-}; uplevel $s", "set s {rec; eval $s-}; eval $s",
                             "set s {rec; uplevel 0 $s -}; uplevel 0 $s", "set s {rec; eval $s -}; eval $s"}) {
    // Budgets that end the chain well before the stack does, with the sanitizers too.
    const Run small = chain(script, 256u << 10, true);
    const Run large = chain(script, 2u << 20, true);
    const Run copied = chain(script, 256u << 10, false);
    EXPECT_EQ(small.levels, copied.levels) << script;
    EXPECT_GT(large.levels, 2 * small.levels) << script;
    // The outer script and the first level's text, whatever the depth.
    EXPECT_LT(small.copied, 200u) << script;
    EXPECT_EQ(large.copied, small.copied) << script;
    // Held texts run from their words on the token path too: no level's text is copied there either.
    EXPECT_LT(copied.copied, 200u) << script;
    // Every level is tokenised once.
    EXPECT_LE(large.parsed, large.levels + 3) << script;
  }
}

// A text run again from a held word is cached from its second run on, and a word the script
// changes while it runs from it cannot change what runs.
TEST_F(EvalTest, HeldTextsRunAgainAreCached) {
  add("uplevel", zorimCommandUplevel);
  zorimRemoveCommand(&interp, "eval");
  add("eval", zorimCommandEval);
  for (const char* script : {"set body {set n [set i]; set body gone}; uplevel $body",
                             "set body {set n [set i]; set body gone}; eval $body"}) {
    zorim::reset_parse_cache();
    uint64_t copied = 0;
    for (int i = 0; i < 50; ++i) {
      set_var(&interp, "i", std::to_string(i).c_str(), -1);
      ASSERT_EQ(eval(script), 0);
      EXPECT_EQ(value("n"), std::to_string(i));
      EXPECT_EQ(value("body"), "gone");
      if (i == 1) copied = zorim::copied_script_bytes();
    }
    // The script, then the body and its bracket twice: from the word, then into the cache.
    EXPECT_EQ(zorim::parse_count(), 5u) << script;
    EXPECT_EQ(zorim::copied_script_bytes(), copied) << script;
  }
}

// Reading a global costs the same however many globals there are: the same 2,000 reads among
// 2,000 and among 32,000 globals (spread over many names, so no one probe run decides).
TEST_F(EvalTest, ManyGlobalsStayFastToRead) {
  size_t made = 0;
  auto counted = [&](size_t globals) {
    for (; made < globals; ++made) set_var(&interp, ("g" + std::to_string(made)).c_str(), "v", -1);
    return work_count::work_of([&] {
      for (int i = 0; i < 2000; ++i) eval(("set y $g" + std::to_string(i)).c_str());
    });
  };
  EXPECT_TRUE(work_count::grows_at_most(counted, 2000, 4));
  EXPECT_EQ(value("y"), "v");
}


// Every "$a(" whose ')' never comes was once read to the end of the text: 100k of them took
// seconds. Past a few the tokeniser reads a table of matches, with the same subscripts.
TEST_F(EvalTest, UnmatchedSubscriptsStayLinear) {
  ASSERT_EQ(eval("set a(k) v; set a(x) w; set a(j) u"), 0);
  auto unmatched = [](size_t n) {
    std::string text = "rec";
    for (size_t i = 0; i < n; ++i) text += " $a(";
    return text + " $a(k) $a(x) )";
  };
  std::string script = unmatched(100000);
  std::string out;
  EXPECT_EQ(eval_quiet(script.c_str(), &out), 1);  // the first "$a(" names no element
  auto counted = [&](size_t n) {
    const std::string text = unmatched(n);
    return work_count::work_of([&] { eval_quiet(text.c_str(), &out); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 10000));
  // Subscripts after the unmatched ones read as before.
  script = "set b B; rec";
  for (int i = 0; i < 20; ++i) script += " $b(";
  script += " $a(k) $a(x) \"$a(j)\" $b(k";
  ASSERT_EQ(eval_quiet(script.c_str(), &out), 0) << out;
  ASSERT_EQ(eval_test::recorded().size(), 1u);
  const std::vector<std::string>& words = eval_test::recorded()[0];
  ASSERT_EQ(words.size(), 25u);
  EXPECT_EQ(words[21], "v");
  EXPECT_EQ(words[22], "w");
  EXPECT_EQ(words[23], "u");
  EXPECT_EQ(words[1], "B(");
  EXPECT_EQ(words[24], "B(k");
}

}  // namespace
