// The expression engine's text transformations on their documented examples, the `-explain` form
// of `expr` under the name `calc`, `?` under option `expression`, and texts that must fail fast.
#include "interp/expressions.h"

#include "core_commands_fixture.h"
#include "interp/commands/operators.h"
#include "support/heapstr.h"

#include <cstdlib>
#include <cstring>

namespace {

// Fixture on top of CoreCommandsTest that adds the operator and expression commands to the
// interpreter, with two helpers that turn the pre-pass and the decomposition into std::string and
// free the heap buffers those calls leave.
class ExpressionsTest : public CoreCommandsTest {
 protected:
  // The base SetUp runs first so the interpreter exists before anything is registered into it. The
  // operator and expression commands are gathered in one batch and registered with a single
  // register_commands call.
  void SetUp() override {
    CoreCommandsTest::SetUp();
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_operator_commands(batch);
    zorim::register_expression_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&interp, entries.data(), entries.size(), nullptr);
  }

  // aop takes the heap copy by address, so it may replace the buffer. The helper therefore reads
  // whatever `heap` points to afterwards, copies it, frees it, and reports aop's code through
  // `code` when asked.
  static std::string prepassed(const char* text, int16_t* code = nullptr) {
    char* heap = zorim::heap_copy(text);
    const int16_t c = aop(&heap);
    if (code) *code = c;
    std::string out(heap);
    std::free(heap);
    return out;
  }

  static std::string decomposed(const char* text, int* code = nullptr) {
    char* out = nullptr;
    const int c = DecomposeExpression(text, &out, nullptr);
    if (code) *code = c;
    std::string result = out ? out : "<none>";
    std::free(out);
    return result;
  }
};

// The pre-pass wraps a higher-precedence run that follows a lower operator: "1+2*3" gives
// "1+(2*3)", but "1*2+3" stays as it is. A leading minus gains a 0 ("-a+b" gives "0-a+b"), a
// leading plus is dropped, && and || operands are wrapped, and the ";" in "a+b;c" is removed.
TEST_F(ExpressionsTest, PrePass) {
  const std::pair<const char*, const char*> cases[] = {
      {"1+2*3", "1+(2*3)"},        {"~a+b", "~a+b"},           {"1 + 2 * 3", "1 +( 2 * 3)"},
      {"a+b*c*d-e", "a+(b*c*d)-e"}, {"a*b+c*d", "a*b+(c*d)"},  {"a-b/c", "a-(b/c)"},
      {"a+b**c", "a+(b**c)"},      {"a+b*c<d", "a+(b*c<d)"},   {"1+2<3*4", "1+(2<3*4)"},
      {"a+f(b)*c", "a+(f(b)*c)"},  {"1-(2+3)*4", "1-((2+3)*4)"}, {"-a+b", "0-a+b"},
      {"-(a)", "0-(a)"},           {"+5", "5"},                {"a+b%c", "a+b%c"},
      {"1&2*3+1", "1&2*3+1"},      {"1*2+3", "1*2+3"},         {"2*(3+4)", "2*(3+4)"},
      {"a+[x]*c", "a+[x]*c"},      {"a+b;c", "a+bc"},          {"1<2*3", "1<2*3"},
      {"1 + 2 * 3 * 4", "1 +(( 2 * 3 * 4))"}, {"a && b", "(a )&&( b)"}, {"a&&b||c", "(a)&&(b)||(c)"},
      {"1 ? 2 : 3", "1 ? 2 : 3"},  {"-2**2", "0-2**2"},        {"\"a-b\" eq $s", "\"a-b\" eq $s"},
      {"$my_var+1", "$my_var+1"},  {"1 - - - 1", "1 - - - 1"},
  };
  for (const auto& [text, expected] : cases) {
    int16_t code = -1;
    EXPECT_EQ(prepassed(text, &code), expected) << text;
    EXPECT_EQ(code, 0) << text;
  }
  // Three signs in a row with no blanks give code 1, while "1 - - - 1" with blanks passes
  // unchanged above.
  for (const char* bad : {"1---1", "(1+++2)", "a+(b+++c)"}) {
    int16_t code = 0;
    prepassed(bad, &code);
    EXPECT_EQ(code, 1) << bad;
  }
}

// With optimise at 0 every operator stays in the prefix form: "1+(2*3)" gives "[+ 1 [* 2 3]]".
// Chained ** groups to the left, calls become [funct name args], and "a+b*c" without the pre-pass
// groups left to right as "[* [+ a b] c]".
TEST_F(ExpressionsTest, DecompositionWithoutFolding) {
  zorim::switches().optimise = 0;
  const std::pair<const char*, const char*> cases[] = {
      {"1+(2*3)", "[+ 1 [* 2 3]]"},  {"$a+($b*$c)", "[+ $a [* $b $c]]"}, {"a<b", "[< a b]"},
      {"0-a", "[- 0 a]"},           {"!a", "[! a] "},                   {"(a+b)*c", "[* [+ a b] c]"},
      {"(a)&&(b)||(c)", "[|| [&& a b] c]"}, {"a**b**c", "[** [** a b] c]"}, {"max(a,b)*2", "[* [funct max a b] 2]"},
      {"max(a,b+1)", "[funct max a [+ b 1]]"}, {"sin(a)", "[funct sin a]"}, {"a ? b \x05 c", "[? a b c]"},
      {"a+-b", "[- a b]"},          {"a*-b", "[* a -b]"},               {"[x]+1", "[+ [x] 1]"},
      {"((a))", "a"},               {"f(a,b)+1", "[+ f(a b) 1]"},       {"1+2+3", "[+ [+ 1 2] 3]"},
      {"a+b*c", "[* [+ a b] c]"},    {"a,b", "a b"},                     {"2 3", "2 3"},
      {"a(1)", "a(1)"},
  };
  for (const auto& [text, expected] : cases) {
    int code = -1;
    EXPECT_EQ(decomposed(text, &code), expected) << text;
    EXPECT_EQ(code, 0) << text;
  }
  // Each of these texts ends open or holds an unknown operator, so decomposition reports code 1.
  for (const char* bad : {"a+", "(a", "max(1", "[x", "a @ b"}) {
    int code = 0;
    decomposed(bad, &code);
    EXPECT_EQ(code, 1) << bad;
  }
}

// Constant subtrees fold: "2*(3+4)" gives "14". "$a+(1*2)" keeps the variable but folds its
// constant part to "[+ $a 2]", and the call to rand() is never folded.
TEST_F(ExpressionsTest, DecompositionFoldsConstants) {
  const std::pair<const char*, const char*> cases[] = {
      {"1+(2*3)", "7"}, {"2*(3+4)", "14"}, {"fib(5)+1", "6"}, {"$a+1", "[+ $a 1]"}, {"$a+(1*2)", "[+ $a 2]"},
      {"rand()+1", "[+ [funct rand] 1]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(decomposed(text), expected) << text;
  // fib applied to a constant counts as constant, while RND and a variable do not.
  EXPECT_EQ(zorimIsConstantPrefix("[+ [funct fib 5] 1]"), 1);
  EXPECT_EQ(zorimIsConstantPrefix("[funct RND 1 2]"), 0);
  EXPECT_EQ(zorimIsConstantPrefix("[+ $a 1]"), 0);
}

// Each case names the operator read from the start of the text, the characters consumed, and the
// arity. A leading blank is counted, so " <= 1" consumes 3. "+-b" reads "-" over two characters,
// "EQ" is read as lower-case "eq", and "?" has arity 3.
TEST_F(ExpressionsTest, OperatorReading) {
  const struct {
    const char* text;
    const char* op;
    int length;
    int arity;
  } cases[] = {
      {"**2", "**", 2, 2}, {"*=", "*=", 2, 2}, {"+-b", "-", 2, 2}, {"--b", "-", 1, 2}, {"*-b", "*", 1, 2},
      {"&&", "&&", 2, 2},  {" <= 1", "<=", 3, 2}, {"!a", "!", 1, 1}, {"!=", "!=", 2, 2}, {"?", "?", 1, 3},
      {"~x", "~", 1, 1},   {"EQ b", "eq", 2, 2}, {"<>", "<>", 2, 2}, {"*+", "*+", 2, 1}, {",", ",", 1, 1},
  };
  for (const auto& c : cases) {
    char out[4];
    int length = -1;
    ASSERT_NE(zorimReadOperator(c.text, out, &length), nullptr) << c.text;
    EXPECT_STREQ(out, c.op) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
    EXPECT_EQ(zorimOperatorArity(out), c.arity) << c.text;
  }
  // A word that only begins like an operator ("eqx") and a plain letter both give null. Blanks
  // alone give a non-null pointer and an empty operator.
  char out[4];
  int length = -1;
  EXPECT_EQ(zorimReadOperator("eqx", out, &length), nullptr);
  EXPECT_EQ(zorimReadOperator("a", out, &length), nullptr);
  ASSERT_NE(zorimReadOperator("  ", out, &length), nullptr);
  EXPECT_STREQ(out, "");
}

// zorimSplitTopLevel drops the empty piece between ",," and keeps commas inside parentheses, so
// "a,,f(b,c),d" gives 3 parts with "f(b,c)" second. The parts are freed with that same count.
TEST_F(ExpressionsTest, Helpers) {
  EXPECT_EQ(zorimEndsOpen("f(a"), 1);
  EXPECT_EQ(zorimEndsOpen("f(a)"), 0);
  EXPECT_EQ(zorimHasTopLevelComma("f(a,b)"), 0);
  EXPECT_EQ(zorimHasTopLevelComma("a,f(b)"), 1);
  char** parts = nullptr;
  ASSERT_EQ(zorimSplitTopLevel("a,,f(b,c),d", &parts, ','), 3);
  EXPECT_STREQ(parts[1], "f(b,c)");
  string_vector_free(&parts, 3);
  // Names match without regard to case. "error" is not a function to zorimIsFunction yet has arity
  // 1, SIN reports -1, and slot 40 of the name table holds "error".
  EXPECT_EQ(zorimIsFunction("SIN"), 1);
  EXPECT_EQ(zorimIsFunction("error"), 0);
  EXPECT_EQ(zorimFunctionArity("error"), 1);
  EXPECT_EQ(zorimFunctionArity("SIN"), -1);
  EXPECT_STREQ(zorimExprFunctionNames[40].name, "error");
}

// The expr handler is registered again under "calc". Its -explain form still answers with the
// prefix form and leaves optimise at 1, and a plain "calc 1 + 2" leaves an empty result.
TEST_F(ExpressionsTest, ExplainUnderTheNameCalc) {
  zorimHandler expr = zorimGetCommand(&interp, "expr")->handler;
  zorimRemoveCommand(&interp, "calc");
  ASSERT_EQ(zorimRegisterCommand(&interp, "calc", expr, nullptr, 0), 0);
  zorim::switches().optimise = 1;
  EXPECT_EQ(eval("calc 1 + 2 * 3 -explain"), 0);
  EXPECT_EQ(result(), "[+ 1 [* 2 3]]");
  EXPECT_EQ(zorim::switches().optimise, 1);
  EXPECT_EQ(eval("calc 1 + 2"), 0);
  EXPECT_EQ(result(), "");
}

// With expression at 0, 0.5 counts as true and a ":" between the branches is accepted. With
// expression at 1, an empty result and the 0.0 from "+ 0 0.0" both choose the second branch.
TEST_F(ExpressionsTest, ChoiceUnderOptionExpression) {
  zorim::switches().expression = 0;
  EXPECT_EQ(eval("? 0.5 {set r a} {set r b}"), 0);
  EXPECT_EQ(value("r"), "a");
  EXPECT_EQ(eval("? {1 < 0} {set r a} : {set r b}"), 0);
  EXPECT_EQ(value("r"), "b");
  zorim::switches().expression = 1;
  EXPECT_EQ(eval("? 0.5 {set r a} {set r b}"), 0);
  EXPECT_EQ(value("r"), "a");
  EXPECT_EQ(eval("? {setresult {}} {set r a} {set r b}"), 0);
  EXPECT_EQ(value("r"), "b");
  EXPECT_EQ(eval("? {+ 0 0.0} {set r a} : {set r b}"), 0);
  EXPECT_EQ(value("r"), "b");
}

// 100,000 nested parentheses make aop return 2 with "Expression too complex", and decomposition
// gives no output. expr is run twice so the same error must come back on the second run too.
TEST_F(ExpressionsTest, DeepAndLongTexts) {
  zorim::switches().verbose = 0;
  const std::string deep = std::string(100000, '(') + "1+1" + std::string(100000, ')');
  char* text = zorim::heap_copy(deep);
  EXPECT_EQ(aop(&text), 2);
  std::free(text);
  EXPECT_EQ(global("errorMsg"), "expr: Expression too complex\r\n");
  EXPECT_EQ(decomposed(deep.c_str()), "<none>");
  for (int again = 0; again < 2; ++again) {
    ASSERT_EQ(eval("set ::errorMsg {}"), 0);
    EXPECT_EQ(eval(("expr {" + deep + "}").c_str()), 1);
    EXPECT_EQ(global("errorMsg"), "expr: Expression too complex\r\n");
  }
  const std::string nested = std::string(10000, '(') + "1" + std::string(10000, ')');
  char* value = nullptr;
  // last_subst_code is cleared before the direct call; at 10,000 levels the call fails with 1 and
  // leaves value null.
  interp.last_subst_code = 0;
  EXPECT_EQ(zorimEvalExpression(&interp, nested.c_str(), &value), 1);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(global("errorMsg"), "expr: Expression too complex\r\n");

  // 100,000 terms: a sum of short products.
  std::string sum = "1";
  // Each "+2*3-4" adds 6 - 4 = 2, so 50,000 of them after the starting 1 give 100,001.
  long long expected = 1;
  for (int i = 0; i < 50000; ++i) {
    sum += "+2*3-4";
    expected += 2;
  }
  EXPECT_EQ(eval(("expr {" + sum + "}").c_str()), 0);
  EXPECT_EQ(result(), std::to_string(expected));
  // Without folding, the pre-passed sum decomposes with the last operator outermost, so the text
  // starts "[- [+ ".
  zorim::switches().optimise = 0;
  text = zorim::heap_copy(sum);
  ASSERT_EQ(aop(&text), 0);
  char* prefix = nullptr;
  EXPECT_EQ(DecomposeExpression(text, &prefix, nullptr), 0);
  EXPECT_EQ(std::string(prefix).substr(0, 6), "[- [+ ");
  std::free(prefix);
  std::free(text);
}

// Each open or unbalanced text goes through evaluation, pre-pass and decomposition only to show
// none of them crashes. Their results are freed and not checked.
TEST_F(ExpressionsTest, UnfinishedTexts) {
  zorim::switches().verbose = 0;
  for (const char* t : {"[set x", "\"abc", "${a", "max(1", "1 ? 2", "round(1.5,100000)", "1 +", "((", ")("}) {
    SCOPED_TRACE(t);
    char* value = nullptr;
    interp.last_subst_code = 0;
    zorimEvalExpression(&interp, t, &value);
    std::free(value);
    char* text = zorim::heap_copy(t);
    aop(&text);
    std::free(text);
    decomposed(t);
  }
  char* value = nullptr;
  interp.last_subst_code = 0;
  // Rounding to 100000 places is accepted and yields a 342-character text, not 100,000 digits.
  EXPECT_EQ(zorimEvalExpression(&interp, "round(1.5,100000)", &value), 0);
  EXPECT_EQ(std::string(value).size(), 342u);
  std::free(value);
}

// The parsed form of a text is shared by interpreters: each answers with its own variables and
// its own operator commands, also an interpreter made again at the address of a freed one.
int32_t minus_word(zorimInterpreter* interp, int32_t, char**, void*) {
  // Answers every call with "minus", so an interpreter that has this as "-" shows whether expr
  // used that interpreter's own operator command.
  zorim::set_result_text(interp, "minus", 5);
  return ZORIM_OK;
}

// Each round builds a fresh interpreter on the stack. The same text gives 39 here (x is 40) and 6
// there (x is 7). In round 1 the other interpreter has no operator commands but has minus_word as
// "-", so it answers "minus".
TEST_F(ExpressionsTest, OneTextInTwoInterpreters) {
  ASSERT_EQ(eval("set x 40"), 0);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    zorimInterpreter other;
    // The struct is zeroed before zorimInitInterp, which is given raw stack memory.
    std::memset(&other, 0, sizeof other);
    ASSERT_EQ(zorimInitInterp(&other), 0);
    zorim::CommandBatch batch(ZORIM_COMMANDS_CURRENT, false);
    zorim::register_variable_commands(batch);
    if (round != 1) zorim::register_operator_commands(batch);
    zorim::register_expression_commands(batch);
    const auto& entries = batch.entries();
    zorim::register_commands(&other, entries.data(), entries.size(), nullptr);
    if (round == 1) zorimRegisterCommand(&other, "-", minus_word, nullptr, 0);
    ASSERT_EQ(zorimEval(&other, "set x 7", 0, 0), 0);
    // Both interpreters run the text twice, so the second pass meets the parsed form the first
    // pass left to share.
    for (int again = 0; again < 2; ++again) {
      ASSERT_EQ(eval("expr {$x - 1}"), 0);
      EXPECT_EQ(result(), "39");
      ASSERT_EQ(zorimEval(&other, "expr {$x - 1}", 0, 0), 0);
      EXPECT_EQ(std::string(other.result ? other.result : ""), round == 1 ? "minus" : "6");
    }
    zorimFreeInterp(&other);
  }
}

}  // namespace
