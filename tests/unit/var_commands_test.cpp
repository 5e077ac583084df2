// The variable commands: set and its dictionary mode, setresult, setat, global, upvar, uplevel.
#include "core_commands_fixture.h"

#include "interp/arrays.h"
#include "interp/var_store.h"

#include <string>
#include <vector>

namespace {

// Leaves its first word as the result and marks it as a dictionary result, as the dictionary
// commands do.
int32_t k7(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimSetResult(interp, argc > 1 ? argv[1] : "", 0);
  interp->result_kind = 7;
  return 0;
}

std::vector<std::string> g_dict_calls;

int32_t record_dict(zorimInterpreter*, int32_t argc, char** argv, void*) {
  std::string call;
  // Each call is stored as its words joined by single spaces, with the command name first.
  for (int32_t i = 0; i < argc; ++i) call += (i ? " " : "") + std::string(argv[i]);
  g_dict_calls.push_back(call);
  return 0;
}

class VarCommandsTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    zorimRegisterCommand(&interp, "k7", k7, nullptr, 0);
    g_dict_calls.clear();
  }
  void TearDown() override {
    // The dict_set hook lives in core_hooks() rather than in the fixture, so it is cleared to keep
    // one test's hook away from the next. Frames above level 0 are dropped before the base
    // teardown runs.
    zorim::core_hooks().dict_set = nullptr;
    while (interp.callframe && interp.callframe->level > 0) zorimDropCallFrame(&interp);
    CoreCommandsTest::TearDown();
  }
  // A procedure frame made by hand, one level below the current one.
  void enter_frame() { ASSERT_NE(zorimPushCallFrame(&interp, "p"), nullptr); }
};

TEST_F(VarCommandsTest, SetAssignsReadsAndReportsMissingNames) {
  EXPECT_EQ(eval("set x 5"), 0);
  EXPECT_EQ(result(), "5");
  EXPECT_EQ(eval("set x"), 0);
  EXPECT_EQ(result(), "5");
  // Both "=" and "variable" assign as set does, here at the top level.
  EXPECT_EQ(eval("= y 6; variable z 7"), 0);
  EXPECT_EQ(global("y") + global("z"), "67");
  EXPECT_EQ(eval("set nosuch"), 1);
  EXPECT_EQ(result(), "");
  // Reading a missing name returns 1, leaves the result empty and prints the set-prefixed message.
  EXPECT_EQ(printed(), "set: Variable 'nosuch' not found \r\n");
}

TEST_F(VarCommandsTest, SetDashAndEmptyNames) {
  EXPECT_EQ(eval("set x -"), 0);
  EXPECT_EQ(global("x"), "-");
  EXPECT_EQ(eval("setresult kept; set -"), 0);
  EXPECT_EQ(result(), "kept");  // `set -` does nothing, the result included
  EXPECT_EQ(eval("set {} 1"), 1);
  EXPECT_EQ(printed(), "set: Variable name is empty \r\n");
  // A wrong word count returns 6 instead of 1.
  EXPECT_EQ(eval("set a b c"), 6);  // wrong word count
}

TEST_F(VarCommandsTest, DictionaryResultPutsSetInDictionaryMode) {
  // k7 runs during substitution of set's own value word and leaves kind 7, so set splits "x b c"
  // as pairs. Three words is odd, so set fails and d is never created.
  EXPECT_EQ(eval("set d \"[k7 x] b c\""), 1);
  EXPECT_EQ(printed(), "set: Mismatched dictionary pairs in 'd' (3 found, expected 2) \r\n");
  EXPECT_EQ(global("d"), "<missing>");
  // `=` and a dictionary left by an earlier command store the plain text.
  EXPECT_EQ(eval("= d \"[k7 x] b c\""), 0);
  EXPECT_EQ(global("d"), "x b c");
  // Here k7 ran as an earlier command, not inside set's word, and the braced text is stored as it
  // stands.
  EXPECT_EQ(eval("k7 x; set e {x b c}"), 0);
  EXPECT_EQ(global("e"), "x b c");
}

TEST_F(VarCommandsTest, DictionaryModeMakesAnEmptyDictionary) {
  // An empty list makes d a dictionary with its table allocated.
  EXPECT_EQ(eval("set d [k7 {}]"), 0);
  zorimVar* d = zorimGetVar(&interp, "d", -1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, ZORIM_VAR_DICTIONARY);
  EXPECT_NE(d->table, nullptr);
  EXPECT_EQ(interp.result_kind, 0);
  // Again: the existing dictionary is emptied and stays one.
  EXPECT_EQ(eval("set d [k7 {{}}]"), 0);
  EXPECT_EQ(zorimGetVar(&interp, "d", -1)->type, ZORIM_VAR_DICTIONARY);
  // A plain `set` turns it back into text.
  EXPECT_EQ(eval("set d text"), 0);
  EXPECT_EQ(global("d"), "text");
}

TEST_F(VarCommandsTest, DictionaryModeRefusesConstants) {
  ASSERT_EQ(zorimCreateConst(&interp, "c", "1", 0, 0), 0);
  EXPECT_EQ(eval("set c [k7 {}]"), 1);
  EXPECT_EQ(printed(), "set: Variable type const object 'c' not handled \r\n");
  EXPECT_EQ(global("c"), "1");
}

TEST_F(VarCommandsTest, DictionaryPairsGoThroughDictSet) {
  // Without a dict_set hook, dictionary mode has nowhere to store pairs and fails before calling
  // anything.
  EXPECT_EQ(eval("set d [k7 {a 1 b {x y}}]"), 1);  // no dictionary command yet
  EXPECT_EQ(printed(), "set: No dictionary command to store 'd' \r\n");
  zorim::core_hooks().dict_set = record_dict;
  EXPECT_EQ(eval("set d [k7 {a 1 b {x y}}]"), 0);
  // Each key and value pair becomes one dict set call, in list order.
  EXPECT_EQ(g_dict_calls, (std::vector<std::string>{"dict set d a 1", "dict set d b x y"}));
}

TEST_F(VarCommandsTest, DictionaryModeTellsAVariableNameFromAList) {
  // A single word that names an existing variable is refused rather than read as a one-item list.
  EXPECT_EQ(eval("set v 1; set d [k7 v]"), 1);
  EXPECT_EQ(printed(), "set: Received varname 'v', expected dict list rvalue \r\n");
}

TEST_F(VarCommandsTest, SetResult) {
  // Words after the first are ignored, and a missing word returns 6.
  EXPECT_EQ(eval("setresult abc ignored"), 0);
  EXPECT_EQ(result(), "abc");
  EXPECT_EQ(eval("setresult"), 6);
}

TEST_F(VarCommandsTest, SetAtTakesClampedSubstrings) {
  struct Case {
    const char* script;
    const char* expected;
  } cases[] = {
      {"setat s abcdef 3 2", "cd"},  {"setat s abcdef 0 2", "ab"},  {"setat s abcdef 5 10", "ef"},
      {"setat s abcdef 9 2", "f"},   {"setat s abcdef 2 0", ""},    {"setat s abcdef 2 -1", ""},
      {"setat s {} 1 1", ""},
  };
  // The start is one-based, and 0 reads as 1. A start past the end clamps to the last byte
  // ("abcdef 9 2" gives "f"), a length past the end is cut to fit, and a length of 0 or less gives
  // "".
  for (const Case& c : cases) {
    EXPECT_EQ(eval(c.script), 0) << c.script;
    EXPECT_EQ(global("s"), c.expected) << c.script;
  }
  EXPECT_EQ(eval("setat s abc 1"), 6);
}

TEST_F(VarCommandsTest, SetAtStoresAsSetDoes) {
  ASSERT_EQ(zorimCreateConst(&interp, "c", "const", 0, 0), 0);
  // The refusal is reported under set's name, because setat stores its substring the same way set
  // does.
  EXPECT_EQ(eval("setat c abcdef 1 2"), 1);
  EXPECT_EQ(printed(), "set: Variable type const object 'c' not handled \r\n");
  EXPECT_EQ(global("c"), "const");
  // A link passes the substring on to the variable it stands for.
  enter_frame();
  // "abcdef" from position 2 for 3 bytes is "bcd", written through the link to the global g.
  EXPECT_EQ(eval("global g; setat g abcdef 2 3"), 0);
  EXPECT_EQ(global("g"), "bcd");
}

TEST_F(VarCommandsTest, SetAtElements) {
  // a already exists as an array, so a(2) is created. b does not exist, so writing b(1) fails.
  EXPECT_EQ(eval("set a(1) x; setat a(2) hello 2 3"), 0);
  char* element = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "a", "2", &element, 0));
  EXPECT_STREQ(element, "ell");
  EXPECT_EQ(eval("setat b(1) x 1 1"), 1);
  EXPECT_EQ(printed(), "setat: Variable 'b(1)' not found \r\n");
}

TEST_F(VarCommandsTest, GlobalAtLevelZeroLinksNothing) {
  // At level 0, -value creates g and the result is 1. A second call with the option in a different
  // case leaves the existing 9 alone, and a null parent shows that no link was made.
  EXPECT_EQ(eval("global g -value 5"), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(global("g"), "5");
  EXPECT_EQ(eval("set g 9; global g -VALUE 7"), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(global("g"), "9");
  EXPECT_EQ(eval("global h"), 0);
  EXPECT_EQ(global("h"), "");
  EXPECT_EQ(zorimGetVar(&interp, "g", -1)->parent, nullptr);
  // -value alone names no variable and returns 6.
  EXPECT_EQ(eval("global -value 1"), 6);
}

TEST_F(VarCommandsTest, GlobalInAProcedureLinksEveryName) {
  EXPECT_EQ(eval("set old 1"), 0);
  enter_frame();
  EXPECT_EQ(eval("global old new ::ns::n -value 3"), 0);
  EXPECT_EQ(result(), "1");
  EXPECT_EQ(global("old"), "1");  // an existing global keeps its value
  EXPECT_EQ(global("new"), "3");
  EXPECT_EQ(global("ns::n"), "3");
  EXPECT_EQ(eval("set new 4; set n 5"), 0);
  EXPECT_EQ(global("new"), "4");
  EXPECT_EQ(global("ns::n"), "5");
  // Linking old again fails because the local link already exists. The result is "0", and upvar's
  // message comes before global's.
  EXPECT_EQ(eval("global old"), 1);
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(printed(),
            "upvar: 'old' already exists at level 1 (check proc args) \r\n"
            "global: Error setting variable 'old' \r\n");
}

TEST_F(VarCommandsTest, UpvarLinksToTheCaller) {
  EXPECT_EQ(eval("set x 1"), 0);
  enter_frame();
  EXPECT_EQ(eval("upvar x; set x 2"), 0);
  EXPECT_EQ(global("x"), "2");
  EXPECT_EQ(eval("upvar x"), 1);
  EXPECT_EQ(printed(), "upvar: 'x' already exists at level 1 (check proc args) \r\n");
  // A missing target is created empty in its frame.
  EXPECT_EQ(eval("upvar 1 fresh local"), 0);
  EXPECT_EQ(global("fresh"), "");
  EXPECT_EQ(eval("set local z"), 0);
  EXPECT_EQ(global("fresh"), "z");
}

TEST_F(VarCommandsTest, UpvarGlobalPrefixNamesTheLocalWithoutIt) {
  enter_frame();
  enter_frame();
  EXPECT_EQ(eval("upvar ::gx; set gx 8"), 0);
  EXPECT_EQ(global("gx"), "8");
  // An explicit level together with a "::" target is refused, and no local y is made.
  EXPECT_EQ(eval("upvar 1 ::gy y"), 1);
  EXPECT_EQ(printed(), "upvar: Conflict between requested level 1 and global var prefix '::gy' \r\n");
  EXPECT_EQ(value("y"), "<missing>");
}

TEST_F(VarCommandsTest, UpvarMissingLevel) {
  enter_frame();
  // @5 names an absolute level that does not exist. -nocomplain turns the failure into 0 with no
  // message, but it still creates nothing.
  EXPECT_EQ(eval("upvar @5 y"), 1);
  EXPECT_EQ(printed(), "upvar: Variable 'y' not found at uplevel 5  \r\n");
  EXPECT_EQ(eval("upvar @5 y -nocomplain"), 0);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(value("y"), "<missing>");
  EXPECT_EQ(eval("upvar -nocomplain"), 6);
}

TEST_F(VarCommandsTest, UpvarArrayElement) {
  // @0 is the global frame, and e links to the element a(1) itself, so writes through e update
  // that element.
  EXPECT_EQ(eval("upvar @0 a(1) e; set e 5"), 0);
  char* element = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "a", "1", &element, 0));
  EXPECT_STREQ(element, "5");
  enter_frame();
  EXPECT_EQ(eval("upvar @0 a(1) f; set r $f; set f 6"), 0);
  EXPECT_EQ(value("r"), "5");
  ASSERT_TRUE(zorimArrayGet(&interp, "::a", "1", &element, 0));
  EXPECT_STREQ(element, "6");
  // The first script stops at its first bad subscript, so each bad form prints exactly once over
  // the two evals.
  EXPECT_EQ(eval("upvar @0 a() g; upvar @0 a(1 g"), 1);
  EXPECT_EQ(eval("upvar @0 a(1 g"), 1);
  EXPECT_EQ(printed(), "upvar: Invalid array subscript 'a()' \r\nupvar: Invalid array subscript 'a(1' \r\n");
  EXPECT_EQ(value("g"), "<missing>");
  EXPECT_EQ(eval("upvar @3 a(1) h"), 1);
  EXPECT_EQ(printed(), "upvar: Error processing a(1) \r\n");
}

// A link made to a link stands for what that link stands for: chains longer than the guard on
// link walks once read stale values, and a link to an element link once read "<array>".
TEST_F(VarCommandsTest, UpvarThroughLinksNamesTheirTarget) {
  std::string script = "set v0 start";
  // Each v(i+1) links to v(i) in the same frame, which gives a chain 1500 links long. The reads
  // and writes below through v1500 must reach v0.
  for (int i = 0; i < 1500; ++i) script += "; upvar 0 v" + std::to_string(i) + " v" + std::to_string(i + 1);
  EXPECT_EQ(eval(script.c_str()), 0);
  EXPECT_EQ(eval("set v0 again; set r $v1500; set v1500 back"), 0);
  EXPECT_EQ(global("r"), "again");
  EXPECT_EQ(global("v0"), "back");
  EXPECT_EQ(eval("upvar @0 a(k) e; set e 5"), 0);
  enter_frame();
  // f links to e, which is itself an element link, so f resolves to ::a(k) rather than to e.
  EXPECT_EQ(eval("upvar 1 e f; set r $f; set f 6"), 0);
  EXPECT_EQ(value("r"), "5");
  char* element = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "::a", "k", &element, 0));
  EXPECT_STREQ(element, "6");
  EXPECT_EQ(printed(), "");
}

TEST_F(VarCommandsTest, GlobalElements) {
  EXPECT_EQ(eval("global ::a(x) -value 3; set r $a(x)"), 0);
  EXPECT_EQ(global("r"), "3");
  enter_frame();
  EXPECT_EQ(eval("global a(x) a(y) -value 4"), 0);
  char* element = nullptr;
  ASSERT_TRUE(zorimArrayGet(&interp, "::a", "x", &element, 0));
  EXPECT_STREQ(element, "3");  // existing elements keep their values
  ASSERT_TRUE(zorimArrayGet(&interp, "::a", "y", &element, 0));
  EXPECT_STREQ(element, "4");
}

TEST_F(VarCommandsTest, UplevelRunsInTheRequestedFrame) {
  enter_frame();
  enter_frame();
  // With a single word, the whole word is the script; here y comes out global. With "1 set z 2",
  // the first word is taken as the level and z becomes the first variable of the level-1 frame.
  EXPECT_EQ(eval("uplevel {set y 1}"), 0);
  EXPECT_EQ(global("y"), "1");
  EXPECT_EQ(eval("uplevel 1 set z 2"), 0);
  EXPECT_EQ(zorimGetCallFrame(&interp, 1)->vars ? std::string(zorimGetCallFrame(&interp, 1)->vars->name) : "",
            "z");
  // Level 0 runs in the current frame, and @0 runs in the global frame.
  EXPECT_EQ(eval("uplevel 0 set here 1; uplevel @0 set top 1"), 0);
  EXPECT_EQ(value("here"), "1");
  EXPECT_EQ(global("top"), "1");
}

TEST_F(VarCommandsTest, UplevelFailuresKeepTheFrame) {
  enter_frame();
  zorimCallFrame* frame = interp.callframe;
  // With several words the first is read as a level, so "set" is a bad level. Every failure leaves
  // the current frame in place.
  EXPECT_EQ(eval("uplevel @5 set z 1"), 1);
  EXPECT_EQ(eval("uplevel set w 1"), 1);
  // The far-negative level is reported as 2147483647, the largest int32, rather than wrapping
  // around.
  EXPECT_EQ(eval("uplevel -99999999999 set z 1"), 1);  // far below: no overflow, no such frame
  EXPECT_EQ(eval("uplevel {nosuch}"), 1);
  EXPECT_EQ(interp.callframe, frame);
  EXPECT_EQ(printed(),
            "uplevel: Callframe 5 not found \r\n"
            "uplevel: Bad level 'set' \r\n"
            "uplevel: Callframe 2147483647 not found \r\n"
            "eval: Command or proc 'nosuch' was not found (autoexec is OFF) \r\n");
  // Neither failed uplevel created w or z anywhere.
  EXPECT_EQ(global("w") + global("z"), "<missing><missing>");
  // uplevel with no words returns 6.
  EXPECT_EQ(eval("uplevel"), 6);
}

}  // namespace
