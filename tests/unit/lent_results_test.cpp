// Results lent by variables: they stay lent across the core's own commands, so a list built by
// `lappend` beside other commands is never copied whole per pass; a plug-in's handler always
// finds an owned result and variable texts it may read and edit in place.
#include "core_commands_fixture.h"
#include "interp/value_store.h"
#include "work_count.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* g_seen_result = nullptr;
bool g_result_was_lent = false;

// plug_peek: what a plug-in's handler finds as the result when it starts.
int32_t plug_peek(zorimInterpreter* interp, int32_t, char**, void*) {
  g_seen_result = interp->result;
  g_result_was_lent = zorim::result_is_lent(interp);
  return ZORIM_OK;
}

// plug_upper name: upper-cases the variable's text where it stands, as a plug-in may.
int32_t plug_upper(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return ZORIM_ERROR;
  zorimVar* var = zorimGetVar(interp, argv[1], -1);
  if (!var || !var->val) return ZORIM_ERROR;
  for (char* p = var->val; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  zorimPropagateValue(var);
  zorimSetResult(interp, var->val, 0);
  return ZORIM_OK;
}

// plug_val name: the variable's text as the plug-in reads it from the record.
int32_t plug_val(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimVar* var = argc > 1 ? zorimGetVar(interp, argv[1], -1) : nullptr;
  zorimSetResult(interp, var && var->val ? var->val : "<none>", 0);
  return ZORIM_OK;
}

// plug_write name text: writes the text over the variable's own where it stands (it must fit).
int32_t plug_write(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimVar* var = argc > 2 ? zorimGetVar(interp, argv[1], -1) : nullptr;
  if (!var || !var->val || std::strlen(var->val) < std::strlen(argv[2])) return ZORIM_ERROR;
  std::strcpy(var->val, argv[2]);
  zorimPropagateValue(var);
  return ZORIM_OK;
}

// plug_swap name text: gives the variable a new block holding the text, the old block freed after.
int32_t plug_swap(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorimVar* var = argc > 2 ? zorimGetVar(interp, argv[1], -1) : nullptr;
  if (!var) return ZORIM_ERROR;
  char* old = var->val;
  var->val = static_cast<char*>(std::malloc(std::strlen(argv[2]) + 1));
  std::strcpy(var->val, argv[2]);
  std::free(old);
  return ZORIM_OK;
}

class LentResultsTest : public CoreCommandsTest {
 protected:
  void SetUp() override {
    CoreCommandsTest::SetUp();
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
    zorimRegisterCommand(&interp, "plug_peek", plug_peek, nullptr, 0);
    zorimRegisterCommand(&interp, "plug_upper", plug_upper, nullptr, 0);
    zorimRegisterCommand(&interp, "plug_val", plug_val, nullptr, 0);
    zorimRegisterCommand(&interp, "plug_write", plug_write, nullptr, 0);
    zorimRegisterCommand(&interp, "plug_swap", plug_swap, nullptr, 0);
  }
  std::string result() const { return interp.result ? interp.result : "<null>"; }
};

TEST_F(LentResultsTest, AppendsBesideOtherCommandsNeverCopyTheWholeList) {
  auto counted = [&](size_t n) {
    const std::string script =
        "set l {}; set i 0; while {< $i " + std::to_string(n) + "} {lappend l $i; set y 1; incr i}";
    return work_count::work_of([&] { EXPECT_EQ(eval(script.c_str()), 0) << result(); });
  };
  EXPECT_TRUE(work_count::grows_linearly(counted, 1000));
}

// A variable grown by a word that starts with its own text is never copied whole at a step.
TEST_F(LentResultsTest, VariablesGrownFromTheirOwnTextNeverCopyIt) {
  const char* steps[] = {"set s \"$s$i,\"", "set s $s$i", "= s \"$s$i\"", "append s \"x$i,\""};
  for (const char* step : steps) {
    auto counted = [&](size_t n) {
      const std::string script =
          "set s {}; set i 0; while {< $i " + std::to_string(n) + "} {" + step + "; incr i}; string length $s";
      return work_count::work_of([&] { EXPECT_EQ(eval(script.c_str()), 0) << result(); });
    };
    EXPECT_TRUE(work_count::grows_linearly(counted, 1000)) << step;
  }
}

TEST_F(LentResultsTest, PlugInsFindAnOwnedResultAndTheTextsTheyRead) {
  ASSERT_EQ(eval("set l {}; lappend l a b; plug_peek"), 0);
  EXPECT_FALSE(g_result_was_lent);
  zorimVar* l = zorimGetVar(&interp, "l", -1);
  ASSERT_NE(l, nullptr);
  EXPECT_NE(g_seen_result, l->val);
  ASSERT_EQ(eval("set s [set t abc]; plug_upper t; set u \"$t$s\""), 0) << result();
  EXPECT_EQ(result(), "ABCabc");
  ASSERT_EQ(eval("set n 5; incr n; plug_val n"), 0);
  EXPECT_EQ(result(), "6");
  ASSERT_EQ(eval("set n 5; set m [incr n 2]; plug_upper n; plug_val m"), 0);
  EXPECT_EQ(result(), "7");
  // Through a link: the plug-in's edit of the target is what the link reads next.
  ASSERT_EQ(eval("set w abc; proc f {} {upvar 1 w x; set r [set x]; plug_upper x; return \"$r $x\"}; f"), 0)
      << result();
  EXPECT_EQ(result(), "abc ABC");
}

// Counters keep their number beside the text: plug-ins read the digits, and what they write is
// the number the next step reads.
TEST_F(LentResultsTest, PlugInsReadAndWriteTheNumbersOfCounters) {
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"set n 0; while {< $n 12} {incr n}; plug_val n", "12"},
      {"set n 8; += n 5; plug_val n", "13"},
      {"set n 5; set m [incr n]; incr n; list $m $n", "6 7"},
      // Written in place and propagated: the comparison and `incr` read the new text.
      {"set n 0; set k 0; while {< $n 5} {incr n; incr k; plug_write n 7}; list $n $k", "7 1"},
      {"set n 10; incr n; plug_write n 40; incr n", "41"},
      {"set n 10; += n 1; plug_write n 90; += n 1", "91"},
      {"set n 10; incr n; plug_write n 2; - $n 1", "1"},
      // A word read from a `$name` keeps its number on the record for the next reader.
      {"set i 7; set n 0; set c 0; while {< $c 3} {+= n $i; incr c; plug_write i $c}; list $n $i", "10 3"},
      {"set i 007; set n 0; set c 0; while {< $c 3} {+= n $i; incr c}; incr i", "8"},
      // A new block in place of the old one.
      {"set n 10; incr n; plug_swap n 50; incr n 2", "52"},
      {"set n 10; incr n; plug_swap n 0x10; incr n", "17"},
      // A kept expression reads the number beside the record the same way.
      {"set n 3; set s 0; set c 0; while {< $c 4} {set s [expr {$s + $n}]; incr c; plug_swap n 10}; list $s $n", "33 10"},
      {"set n 3; set s 0; set c 0; while {< $c 4} {set s [expr {$s + $n}]; incr c; plug_write n 5}; list $s $n", "18 5"},
      // The value an expression gave, stored by `set` and edited in place before the next run.
      {"set s 10; set o {}; set c 0; while {< $c 3} {set s [expr {$s + 11}]; lappend o $s; incr c; plug_write s 34}; set o",
       "21 45 45"},
      {"set s 10; set o {}; set c 0; while {< $c 3} {set s [expr {$s + 11}]; lappend o $s; incr c; plug_swap s 9}; set o",
       "21 20 20"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(eval(c.script), 0) << c.script << ": " << result();
    EXPECT_EQ(result(), c.expected) << c.script;
  }
  ASSERT_EQ(eval("set n 1; incr n; plug_peek"), 0);
  EXPECT_FALSE(g_result_was_lent);
  EXPECT_NE(g_seen_result, zorimGetVar(&interp, "n", -1)->val);
}

// A list grown in place and a loop variable written in place: what a plug-in writes or swaps in
// between is what the next command reads and extends.
TEST_F(LentResultsTest, PlugInEditsOfListsAndLoopVariablesAreSeen) {
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"set l {}; set i 0; while {< $i 4} {lappend l $i; plug_upper l; lappend l x; incr i}; set l",
       "0 X 1 X 2 X 3 x"},
      {"set l {}; set i 0; while {< $i 3} {lappend l a$i; plug_swap l q; incr i}; lappend l z", "q z"},
      {"set l {}; set i 0; while {< $i 3} {lappend l $i; plug_write l 9; incr i}; lappend l e", "9 e"},
      {"set out {}; foreach v {a b c} {plug_upper v; append out $v}; list $out $v", "ABC C"},
      {"set out {}; foreach v {a b c} {plug_swap v zz; append out $v}; list $out $v", "zzzzzz zz"},
      {"set out {}; foreach {v w} {a b c d} {append out $v$w; plug_write w X}; list $out [plug_val v] $w", "abcd c X"},
      // A long list read by index with a counter a plug-in rewrites between the reads.
      {"set l {}; set i 0; while {< $i 100} {lappend l item$i; incr i}; set i 3; set out {}; set c 0; "
       "while {< $c 3} {lappend out [lindex $l $i]; incr i; plug_write i 7; incr c}; set out",
       "item3 item7 item7"},
      {"set l {}; set i 0; while {< $i 100} {lappend l item$i; incr i}; set i 2; set out {}; set c 0; "
       "while {< $c 3} {lappend out [lindex $l $i]; incr i; plug_swap i 05; incr c}; set out",
       "item2 item5 item5"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(eval(c.script), 0) << c.script << ": " << result();
    EXPECT_EQ(result(), c.expected) << c.script;
  }
  ASSERT_EQ(eval("set l {}; lappend l a; plug_peek"), 0);
  EXPECT_FALSE(g_result_was_lent);
  EXPECT_NE(g_seen_result, zorimGetVar(&interp, "l", -1)->val);
}

// From a loop's third pass on its counter and comparison commands run without their handlers:
// what a plug-in writes mid-loop is what they read next, and what they write is what it reads.
TEST_F(LentResultsTest, CountingLoopsMeetPlugInsMidLoop) {
  const struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"set n 0; set c 0; set r {}; while {< $c 5} {incr n 3; incr c; lappend r [plug_val n]}; set r", "3 6 9 12 15"},
      {"set n 10; set c 0; while {< $c 6} {incr n; incr c; if {== $c 4} {plug_write n 50}}; list $n $c", "52 6"},
      {"set n 0; set c 0; while {< $c 6} {incr n; incr c; if {== $c 4} {plug_swap n 70}}; list $n $c", "72 6"},
      {"set c 10; while {< $c 16} {incr c; if {== $c 13} {plug_write c 15}}; set c", "16"},
      {"set c 0; set s 0; while {< $c 6} {incr c; incr s $c; if {== $c 4} {plug_swap c 0x5}}; list $c $s", "6 16"},
      {"set c 0; set r {}; while {< $c 6} {incr c; lappend r [- $c 1]; if {== $c 3} {plug_swap c 4.5}}; list $c $r",
       "6 {0 1 2 4 5}"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(eval(c.script), 0) << c.script << ": " << result();
    EXPECT_EQ(result(), c.expected) << c.script;
    ASSERT_EQ(eval("set k 0; while {< $k 4} {incr k}; plug_peek"), 0);
    EXPECT_FALSE(g_result_was_lent);
    EXPECT_STREQ(g_seen_result, "0");  // the last condition's
  }
}

}  // namespace
