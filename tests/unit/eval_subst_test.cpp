// The subst command and its engine, the argument joiner and eval_resolve.
#include "eval_fixture.h"

#include "interp/arrays.h"
#include "time_limit.h"

#include <string>

#include "work_count.h"

namespace {

using eval_test::EvalTest;

// Sets a scalar, an array element b(k) and t holding a backslash-t escape, so each case below can
// exercise one substitution kind.
TEST_F(EvalTest, SubstCommand) {
  zorimRegisterCommand(&interp, "subst", zorimCommandSubst, nullptr, 0);
  ASSERT_EQ(eval("set a 1; set b(k) bv; set t {x\\ty}"), 0);
  struct Case {
    const char* script;
    const char* result;
  };
  // Options are matched case-insensitively, as the -NOVARIABLES row shows; an empty result from
  // the code 3 row still counts as success.
  const Case cases[] = {
      {"subst {x$a}", "x1"},
      {"subst {<${a}>}", "<1>"},
      {"subst {$b(k)}", "bv"},
      {"subst {[set a]$a}", "11"},
      {"subst -nocommands {[set a]}", "[set a]"},
      {"subst -NOVARIABLES {$a}", "$a"},
      {"subst {\\[set a]}", "\\[set a]"},
      {"subst {a[]b}", "a]b"},
      {"subst {${}x}", "}x"},
      {"subst {$t}", "x\ty"},
      {"subst -nobackslashes {${t}}", "x\\ty"},
      {"subst {[code 4 four]}", "four"},
      {"subst {[code 3 three]}", ""},
      {"subst {}", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    // Every case must return 0 and leave exactly the expected text in the result.
    EXPECT_EQ(eval_quiet(c.script, &out), 0) << c.script;
    EXPECT_EQ(result(), c.result) << c.script;
  }
  std::string out;
  // The braced-less name runs on to "a y", which is unknown: the command prints a message and
  // leaves an empty result yet still returns 0.
  EXPECT_EQ(eval_quiet("subst {x$a y}", &out), 0);
  EXPECT_EQ(result(), "");
  EXPECT_EQ(out, "subst: Variable 'a y' not found \r\n");
  // Without the template argument the command returns ZORIM_STOP.
  EXPECT_EQ(eval_quiet("subst", &out), ZORIM_STOP);
}

// Every '[' or "${" without a match was once read to the end of the text: 100k of them took
// seconds. The matches found stay the same.
TEST_F(EvalTest, SubstOfUnmatchedOpenersStaysLinear) {
  zorimRegisterCommand(&interp, "subst", zorimCommandSubst, nullptr, 0);
  ASSERT_EQ(eval("set a 1"), 0);
  // Builds n openers alternating "${" and "[", then a tail whose three matched forms each expand
  // to 1, giving "111x".
  auto set_text = [&](size_t n) {
    std::string unmatched;
    for (size_t i = 0; i < n; ++i) unmatched += i % 2 ? "[" : "${";
    set_var(&interp, "t", (unmatched + "[set a]${a}${{a}}x").c_str(), -1);
  };
  set_text(100000);
  std::string out;
  EXPECT_EQ(eval_quiet("subst $t", &out), 0) << out;
  EXPECT_EQ(result(), "111x");
  auto counted = [&](size_t n) {
    set_text(n);
    // The work count of one subst run is measured per size, and grows_linearly checks it from
    // 10000 openers upward.
    return work_count::work_of([&] { eval_quiet("subst $t", &out); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 10000));
}

// A handler may hand the engine the result itself, which the bracketed scripts replace.
TEST_F(EvalTest, SubstTemplateOfTheResultItself) {
  add("substresult", [](zorimInterpreter* in, int32_t, char**, void*) -> int32_t {
    // The template lives in in->result, the same buffer the handler then overwrites, so the engine
    // must finish reading it first.
    zorimSetResult(in, "[set a 1][set b 22222222222222222222222222222222]$a$b|tail", 0);
    char* text = zorimSubstTemplate(in, in->result, 1, 1, 1);
    zorimSetResult(in, text ? text : "<null>", 0);
    std::free(text);
    return ZORIM_OK;
  });
  ASSERT_EQ(eval("set r [substresult]"), 0);
  const std::string b(32, '2');
  // Each $a expands to 1 and $b to the 32-digit value set inside the template.
  EXPECT_EQ(value("r"), "1" + b + "1" + b + "|tail");
}

TEST_F(EvalTest, ArgumentJoiner) {
  struct Case {
    std::vector<std::string> words;
    const char* joined;
  };
  // Empty words become {}, words with spaces or braces gain one brace pair, and a tab alone is
  // left bare.
  const Case cases[] = {
      {{"a b"}, "a b"},
      {{"a", "", "b c", "{d e}", "x\ty"}, "a {} {b c} {{d e}} x\ty"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const auto& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));
    char* slot = nullptr;
    EXPECT_STREQ(zorimJoinArgs(&slot, static_cast<int>(argv.size()), argv.data()), c.joined);
    std::free(slot);
  }
}

TEST_F(EvalTest, EvalResolveReadsTheParsersSubscript) {
  ASSERT_EQ(eval("set {a(k 1)} v; set i 1"), 0);
  const char* text = "$a( k\\ $i )";
  zorimParser parser;
  zorimParserInit(&parser, text);
  ASSERT_EQ(zorimNextToken(&parser), 0);
  ASSERT_EQ(parser.has_subscript, 1);
  char* out = nullptr;
  // The key "k 1" comes from the escaped space plus $i expanding to 1.
  EXPECT_EQ(eval_resolve(&interp, &parser, "a", &out), 0);
  EXPECT_STREQ(out, "v");
  std::free(out);
  std::string printed;
  {
    console_test::PlainStdout capture;
    zorimParser empty;
    zorimParserInit(&empty, "$a");
    zorimNextToken(&empty);
    // A token with no subscript makes eval_resolve print an error, return 1 and leave out null.
    EXPECT_EQ(eval_resolve(&interp, &empty, "a", &out), 1);
    printed = capture.take();
  }
  EXPECT_EQ(printed, "eval_resolve: Unknown error parsing array \r\n");
  EXPECT_EQ(out, nullptr);
}

}  // namespace
