// foreach writes its loop variable in place while its body runs as integer steps: an edit from
// outside the core between passes, and a cleared plug-in block, are seen as the interpreted path
// sees them.
#include "core_commands_fixture.h"
#include "interp/eval_internal.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// `edit name`: what a plug-in does to a variable's text where it stands (its first byte made '9'),
// then the propagate routine.
int edit_in_place(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc != 2) return ZORIM_ERROR;
  zorimVar* var = zorimGetVar(interp, argv[1], -1);
  if (!var || !var->val || !*var->val) return ZORIM_ERROR;
  var->val[0] = '9';
  zorimPropagateValue(var);
  return ZORIM_OK;
}

// `reblock name`: a plug-in that gives a variable a block of its own ("7"), freeing the old one.
int swap_block(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc != 2) return ZORIM_ERROR;
  zorimVar* var = zorimGetVar(interp, argv[1], -1);
  if (!var) return ZORIM_ERROR;
  char* block = static_cast<char*>(std::malloc(2));
  if (!block) return ZORIM_ERROR;
  std::memcpy(block, "7", 2);
  std::free(var->val);
  var->val = block;
  zorimPropagateValue(var);
  return ZORIM_OK;
}

class ForeachWritesTest : public CapturedOutputTest {
 protected:
  void SetUp() override {
    CapturedOutputTest::SetUp();
    ASSERT_EQ(zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_CURRENT), ZORIM_OK);
    ASSERT_EQ(zorimRegisterCommand(&interp, "edit", edit_in_place, nullptr, 0), ZORIM_OK);
    ASSERT_EQ(zorimRegisterCommand(&interp, "reblock", swap_block, nullptr, 0), ZORIM_OK);
  }
  // The script's result with the quick paths on, which must be the interpreted path's.
  std::string both(const char* script) {
    EXPECT_EQ(eval(script), ZORIM_OK) << script;
    const std::string quick = result();
    zorim::set_quick_paths(false);
    EXPECT_EQ(eval(script), ZORIM_OK) << script;
    const std::string interpreted = result();
    zorim::set_quick_paths(true);
    EXPECT_EQ(quick, interpreted) << script;
    return quick;
  }
};

TEST_F(ForeachWritesTest, AnEditFromOutsideBetweenStepsIsSeen) {
  ASSERT_EQ(eval("proc read_edited {} {set s 0; foreach v {1 2 3} {edit v; incr s $v}; list $s $v}\n"
                 "proc count_edited {} {set s 0; foreach v {1 2 3} {incr s $v; edit s}; set s}\n"
                 "proc reblocked {} {set s 0; foreach v {1 22 333} {incr s $v; reblock v; incr s $v}; list $s $v}"),
            ZORIM_OK);
  // The loop variable edited before the step reads it, then the counter after it wrote it.
  EXPECT_EQ(both("read_edited"), "27 9");
  EXPECT_EQ(both("count_edited"), "94");
  // A new block in place of the one the loop wrote into, and the loop's result after it.
  EXPECT_EQ(both("reblocked"), "377 7");
  EXPECT_EQ(both("set s 0; foreach v {4 5} {reblock v; incr s $v; incr v}"), "8");
}

}  // namespace
