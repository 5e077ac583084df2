// The evaluator's word lists form one stack, one list per nesting depth: once a depth was
// reached, nested evaluations that deep allocate nothing for their words, however deep they go.
#include "eval_fixture.h"
#include "work_count.h"

#include <cstdint>

namespace {

int g_levels_left = 0;

// down: runs `down [code 0 w]` again until the count of levels runs out (two evaluations a level).
int32_t cmd_down(zorimInterpreter* interp, int32_t, char**, void*) {
  if (g_levels_left-- <= 0) return ZORIM_OK;
  return zorimEval(interp, "down [code 0 w]", 0, 0);
}

class EvalWordStackTest : public eval_test::EvalTest {
 protected:
  // Allocations of a run to `depth` levels, after one run to the same depth has warmed up.
  work_count::Work run_to(int depth) {
    auto run = [&] {
      g_levels_left = depth;
      EXPECT_EQ(eval("down [code 0 w]"), 0) << result();
    };
    run();
    return work_count::work_of(run);
  }
};

TEST_F(EvalWordStackTest, DeepNestingAllocatesNoMoreThanShallow) {
  add("down", cmd_down);
  const work_count::Work shallow = run_to(60);
  const work_count::Work deep = run_to(960);
  // Sixteen times the depth: at most sixteen times the allocations of whatever else a level does.
  EXPECT_LE(deep.calls, 16 * shallow.calls + 16) << shallow.calls << " allocations at depth 60, " << deep.calls
                                                 << " at depth 960";
}

}  // namespace
