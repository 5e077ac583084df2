// The evaluator's main loop: word assembly, variable and bracket pieces, {*} expansion, the
// variable and parse reports, subst-only runs, result kinds and the nesting limits.
#include "eval_fixture.h"
#include "interp/commands/var_commands.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eval_test::EvalTest;
using eval_test::recorded;
using Words = std::vector<std::string>;

TEST_F(EvalTest, PiecesJoinIntoWords) {
  ASSERT_EQ(eval("set x 5; set n.m 2; rec a${x}b $x$x .$x \"[set q 7][]\" {a $x} \"q $x\""), 0);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0], (Words{"rec", "a5b", "55", ".5", "77", "a $x", "q 5"}));
}

TEST_F(EvalTest, NumberWordsAndDigitBracketsCallNothing) {
  ASSERT_EQ(eval("rec [1 + 2]"), 0);
  EXPECT_EQ(recorded().back(), (Words{"rec", "1 + 2"}));
  EXPECT_EQ(eval("-3 a b"), 0);
  EXPECT_EQ(result(), "-3");
  EXPECT_EQ(eval("42"), 0);
  EXPECT_EQ(result(), "42");
}

TEST_F(EvalTest, ExpansionMakesWords) {
  ASSERT_EQ(eval("set l {a {b c} d}; rec {*}$l; rec {*}abc; rec {*}{x $y [z]}; set e {}; rec {*}$e; rec q {*}$e$l"),
            0);
  ASSERT_EQ(recorded().size(), 5u);
  EXPECT_EQ(recorded()[0], (Words{"rec", "a", "b c", "d"}));
  EXPECT_EQ(recorded()[1], (Words{"rec", "abc"}));
  EXPECT_EQ(recorded()[2], (Words{"rec", "x", "{$y}", "{[z]}"}));
  EXPECT_EQ(recorded()[3], (Words{"rec"}));
  // An empty expansion leaves no word for the adjacent piece to join: it starts its own.
  EXPECT_EQ(recorded()[4], (Words{"rec", "q", "a {b c} d"}));
}

TEST_F(EvalTest, EmptyExpansionAsWholeCommand) {
  EXPECT_EQ(eval("set e {}; set x rec; {*}$e$x"), 0);
  EXPECT_EQ(recorded().size(), 1u);
}

TEST_F(EvalTest, ExpansionBeforeBlankIsParseErrorAfterEarlierCommands) {
  std::string out;
  EXPECT_EQ(eval_quiet("set a 1; set l {a b}; rec {*} $l", &out), 1);
  EXPECT_EQ(value("a"), "1");
  EXPECT_EQ(value("::errorCode"), "1");
  EXPECT_EQ(value("::errorMsg"), "Syntax error");
  EXPECT_TRUE(recorded().empty());
  EXPECT_NE(out.find("eval: Parse error near term:\r\n'"), std::string::npos) << out;
}

struct VarReport {
  const char* script;
  const char* message;
};

TEST_F(EvalTest, VariableFailuresReportAndEndWithError) {
  const VarReport cases[] = {
      {"set y $zz", "(14747) eval: No variable 'zz' at level 0 near term:\r\n'set y $zz'\r\n"},
      {"set a(1) x; set y $a(zz)", "(14635) eval: No variable reference to 'a' at level 0\r\n"},
      {"set y ${nosuch}", "(14451) eval: No variable reference to '{nosuch}' at level 0\r\n"},
      {"set k 1; set y $$k", "(14451) eval: No variable reference to '$k' at level 0\r\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(eval_quiet(c.script, &out), 1) << c.script;
    EXPECT_EQ(value("::errorMsg"), c.message) << c.script;
    EXPECT_EQ(result(), "") << c.script;
  }
}

TEST_F(EvalTest, ElementReadsAndIndirection) {
  ASSERT_EQ(eval("set a(k) v; set i k; set n a(k); set b {x y}; set {p q} r"), 0);
  EXPECT_EQ(eval("rec $a(k) $a($i) $a( $i ) $$n ${p q} ${b}"), 0);
  EXPECT_EQ(recorded().back(), (Words{"rec", "v", "v", "v", "v", "r", "x y"}));
  EXPECT_EQ(eval("set e {}; rec <${e}>"), 0);
  EXPECT_EQ(recorded().back(), (Words{"rec", "<>"}));
}

TEST_F(EvalTest, MissingElementNamesArrayAndKey) {
  std::string out;
  ASSERT_EQ(eval("set a(1) x"), 0);
  EXPECT_EQ(eval_quiet("set y $a(zz)", &out), 1);
  EXPECT_EQ(out, "eval: No array item 'a(zz)' in current scope \r\n(14635) eval: No variable reference to 'a' at level 0 \r\n");
}

TEST_F(EvalTest, MalformedTextNeverCrashes) {
  const char* scripts[] = {"set a [set b", "rec ${abc", "rec $", "rec a$", "rec \"abc", "rec {abc", "rec [", "rec ]",
                           "rec $a(", "rec {*}", "{*}"};
  for (const char* s : scripts) {
    std::string out;
    eval_quiet(s, &out);
  }
  std::string long_name(5000, 'n');
  std::string out;
  EXPECT_EQ(eval_quiet(("rec $" + long_name).c_str(), &out), 1);
  EXPECT_LT(value("::errorMsg").size(), 1100u);
}

TEST_F(EvalTest, ContextStaysInsideTheScript) {
  std::string out;
  std::string script = "set y $" + std::string(40, 'q');
  EXPECT_EQ(eval_quiet(script.c_str(), &out), 1);
  EXPECT_EQ(value("::errorMsg"),
            "(14747) eval: No variable '" + std::string(40, 'q') + "' at level 0 near term:\r\n'set y $" +
                std::string(31, 'q') + "'\r\n");
}

TEST_F(EvalTest, BracketCodes) {
  EXPECT_EQ(eval("set r x; set r [code 3 br]"), 0);
  EXPECT_EQ(value("r"), "br");
  EXPECT_EQ(interp.last_subst_code, 3);
  EXPECT_EQ(eval("set r [code 2 rt]"), 0);
  EXPECT_EQ(value("r"), "rt");
  EXPECT_EQ(eval("set r [code 4 c]; set s 1"), 4);
  EXPECT_EQ(value("s"), "<missing>");
}

TEST_F(EvalTest, SubstOnlyJoinsAndUnescapes) {
  ASSERT_EQ(eval("set x 5"), 0);
  EXPECT_EQ(zorimEval(&interp, "a$x {b c} d\\tq [set x]", 1, 0), 0);
  EXPECT_EQ(result(), "a5 {b c} d\tq 5");
  EXPECT_EQ(zorimEval(&interp, "one\\t", 1, 0), 0);
  EXPECT_EQ(result(), "one\\t");  // the first word keeps its escapes
  EXPECT_EQ(zorimEval(&interp, "k $x", 1, 1), 0);
  EXPECT_EQ(result(), "k $x");
}

TEST_F(EvalTest, EmptyScriptLeavesResultAndNullIsSafe) {
  zorimSetResult(&interp, "keep", 0);
  EXPECT_EQ(zorimEval(&interp, "", 0, 0), 0);
  EXPECT_EQ(zorimEval(&interp, nullptr, 0, 0), 0);
  EXPECT_EQ(result(), "keep");
  EXPECT_EQ(zorimEval(nullptr, "set a 1", 0, 0), 0);
}

TEST_F(EvalTest, ResultAsScript) {
  zorimSetResult(&interp, "set from_result 1", 0);
  EXPECT_EQ(zorimEval(&interp, interp.result, 0, 0), 0);
  EXPECT_EQ(value("from_result"), "1");
}

TEST_F(EvalTest, ResultKindReachesOnlySetFromItsOwnWords) {
  zorimRemoveCommand(&interp, "set");
  add("set", eval_test::cmd_kind_probe);
  add("=", eval_test::cmd_kind_probe);
  ASSERT_EQ(eval("set d \"[k7 x] b c\"; = d \"[k7 x] b c\"; k7 x; set d {x b c}; set d [k7 {}]"), 0);
  EXPECT_EQ(eval_test::kinds_seen(), (std::vector<int>{7, 0, 0, 7}));
}

TEST_F(EvalTest, NestingLimitEndsRunawayRecursion) {
  std::string out;
  EXPECT_EQ(eval_quiet("set s {eval $s}; eval $s", &out), 1);
  EXPECT_EQ(value("::errorCode"), "3");
  EXPECT_EQ(zorim::eval_state().depth, 0);
  EXPECT_EQ(zorim::eval_state().handler_calls, 0);
  zorim::eval_state().depth_limit = 50;
  EXPECT_EQ(eval_quiet("set s {eval $s}; eval $s", &out), 1);
  EXPECT_NE(out.find("eval: Nesting limit reached: Stack overflow"), std::string::npos);
}

TEST_F(EvalTest, DeepBracketsGiveValueOrLimit) {
  std::string script = "set a ";
  for (int i = 0; i < 10000; ++i) script += "[set a ";
  script += "1";
  script += std::string(10000, ']');
  std::string out;
  int code = eval_quiet(script.c_str(), &out);
  if (code == 0)
    EXPECT_EQ(value("a"), "1");
  else
    EXPECT_EQ(value("::errorCode"), "3");
  EXPECT_EQ(zorim::eval_state().depth, 0);
}

// Every level of a nested text holds copies of it: 100k levels of a few bytes each once took
// gigabytes and minutes before the depth limit was reached.
TEST_F(EvalTest, NestedNewTextsAreBoundedByTheirSize) {
  zorim::eval_state().running_bytes_limit = 64u << 10;
  const std::string pad(1000, 'x');
  std::string script;
  for (int i = 0; i < 200; ++i) script += "eval {set p " + pad + "; ";
  script += "set deepest 1" + std::string(200, '}');
  std::string out;
  EXPECT_EQ(eval_quiet(script.c_str(), &out), 1);
  EXPECT_EQ(value("::errorCode"), "3");
  EXPECT_EQ(value("deepest"), "<missing>");
  EXPECT_NE(out.find("eval: Nesting limit reached"), std::string::npos) << out;
  EXPECT_EQ(zorim::eval_state().running_bytes, 0u);
  // One text run again and again is held once (each level's word still holds its copy):
  // recursion goes on to the depth limit.
  zorim::eval_state().depth_limit = 300;
  zorim::eval_state().running_bytes_limit = 480u << 10;
  const std::string recurse = "set s {rec; set p " + pad + "; eval $s}; eval $s";
  EXPECT_EQ(eval_quiet(recurse.c_str()), 1);
  EXPECT_GT(eval_test::recorded().size(), 250u);
  EXPECT_EQ(zorim::eval_state().running_bytes, 0u);
}

// A level run through `uplevel` is counted as holding its word and a program's copy of it (a text
// run in place from the word counts the same), so a text that grows by a byte a level stops at
// the same depth on either path, sooner than its text alone would allow.
TEST_F(EvalTest, UplevelOfAGrowingTextCountsWhatEachLevelHolds) {
  add("uplevel", zorimCommandUplevel);
  zorim::eval_state().running_bytes_limit = 1u << 20;
  std::string out;
  EXPECT_EQ(eval_quiet("set s {rec; uplevel $s-}; uplevel $s", &out), 1);
  EXPECT_NE(out.find("eval: Nesting limit reached: Stack overflow"), std::string::npos) << out;
  // The text alone (about 20 + k bytes at level k) would allow about 1,400 levels.
  EXPECT_GT(eval_test::recorded().size(), 500u);
  EXPECT_LT(eval_test::recorded().size(), 1100u);
  EXPECT_EQ(zorim::eval_state().running_bytes, 0u);
}

// Nested subscripts run inside their script's text: 2,000 levels of an 8 KB subscript would hold
// 8 MB per copy, and run here within a 1 MB budget.
TEST_F(EvalTest, NestedSubscriptsShareTheirText) {
  zorim::eval_state().running_bytes_limit = 1u << 20;
  std::string nested = "x";
  for (int i = 0; i < 2000; ++i) nested = "$a(" + nested + ")";
  const std::string script = "set a(x) x; set v " + nested;
  ASSERT_EQ(eval(script.c_str()), 0);
  EXPECT_EQ(value("v"), "x");
  EXPECT_EQ(zorim::eval_state().running_bytes, 0u);
  // A blank escaped in a long subscript still reads as a blank.
  ASSERT_EQ(eval(("set {a(x y)} 2; set w $a(" + std::string(300, ' ') + "x\\ y)").c_str()), 0);
  EXPECT_EQ(value("w"), "2");
}

// Token offsets are 32-bit: a text of 2^31 - 1 bytes or more is refused, never cut short.
TEST_F(EvalTest, ScriptTooLongIsRefused) {
  std::string out;
  {
    console_test::PlainStdout capture;
    EXPECT_FALSE(zorim::script_fits(&interp, zorim::kLongestScript));
    out = capture.take();
  }
  EXPECT_NE(out.find("eval: Script too long"), std::string::npos) << out;
  EXPECT_TRUE(zorim::script_fits(&interp, zorim::kLongestScript - 1));
  // The length is checked before the text is read.
  EXPECT_THROW(zorim::program_for_text("x", zorim::kLongestScript), std::length_error);
}

TEST_F(EvalTest, FaultsInHandlersBecomeErrorsAtTheOutermostLevel) {
  add("throw", [](zorimInterpreter*, int32_t, char**, void*) -> int32_t { throw std::runtime_error("boom"); });
  std::string out;
  EXPECT_EQ(eval_quiet("set a 1; catch {throw}; set b 2", &out), 1);
  EXPECT_EQ(value("b"), "<missing>");
  EXPECT_EQ(zorim::eval_state().depth, 0);
  EXPECT_EQ(zorim::eval_state().handler_calls, 0);
  EXPECT_NE(out.find("Exception in 'zorimEval'"), std::string::npos) << out;
}

}  // namespace
