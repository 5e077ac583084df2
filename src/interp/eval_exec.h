// The executor's entries beside eval_program (see eval_exec.cpp): the run of a program whose
// commands were all answered and bound, and the passes of a loop over its scripts.
#pragma once

#include "interp/eval_internal.h"
#include "interp/quick_paths.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

// What a caller that runs one program over and over (a loop's condition or body) keeps of its
// runs: the answer round and frame of its last run, when that run found the program bound (see
// BoundAnswer): while no handler ran since, the nesting limits stand as they were found then.
struct PassMark {
  uint64_t round = 0;
  const zorimCallFrame* frame = nullptr;
};
// A program whose commands were all answered and bound in its last run, run again by their bound
// answers while nothing else ran: up to the first that declines (it and the rest then run as
// usual), the number run; `outcome` tells whether the program goes on after them.
size_t run_bound(zorimInterpreter* interp, Program::Reuse& reuse, Outcome& outcome);
// eval_pass's other ways: the rest of a program from its command `from` on, after bound answers
// left `outcome`; and a run through eval_program, which notes whether the program is bound.
int eval_pass_on(zorimInterpreter* interp, const ProgramRef& program, PassMark& mark, size_t from, Outcome outcome);
int eval_pass_anew(zorimInterpreter* interp, const ProgramRef& program, PassMark& mark);
// eval_program(interp, program, false, false) for such a caller: while nothing but bound answers
// ran since the last run found the program bound, in the same frame, the run is those answers alone
// (the nesting limits stand as they were found then).
// Whether the program's last run left it bound and what that stood on still holds.
[[gnu::always_inline]] inline bool runs_bound(const zorimInterpreter* interp, const Program::Reuse& reuse) {
  return reuse.bound_generation == command_table_generation() && reuse.bound_frame == interp->callframe &&
         reuse.bound_epoch == frame_listing_epoch() && !debug_hooks_armed(interp) && quick_paths();
}
[[gnu::always_inline]] inline int eval_pass(zorimInterpreter* interp, const ProgramRef& program, PassMark& mark) {
  Program::Reuse* reuse = program ? program->reuse.get() : nullptr;
  if (reuse && mark.round == answer_round() && mark.frame == interp->callframe && runs_bound(interp, *reuse))
      [[likely]] {
    Outcome outcome{true, ZORIM_OK};
    const size_t from = run_bound(interp, *reuse, outcome);
    if (from == reuse->count) [[likely]] return outcome.code;
    return eval_pass_on(interp, program, mark, from, outcome);
  }
  return eval_pass_anew(interp, program, mark);
}
}  // namespace zorim
