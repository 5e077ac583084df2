// The guards every evaluation runs inside (see eval_program): the nesting limits (depth, text
// held, stack), the depth and text counted while it runs, the result cleared, faults caught.
#pragma once

#include "interp/command_kit.h"
#include "interp/depth_guard.h"
#include "interp/eval_internal.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "platform/thread_stack.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace zorim {

namespace guard_detail {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kDefaultStackReserve = 2u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr size_t kDefaultStackReserve = 2u << 20;
#else
inline constexpr size_t kDefaultStackReserve = 512u << 10;
#endif
#else
inline constexpr size_t kDefaultStackReserve = 512u << 10;
#endif


// What a running program holds of its own: its text and its tokens. A subscript's script read in
// place holds no text; a bracket's is counted too, which keeps chains of nested brackets (freed
// recursively) short.
inline size_t held_bytes(const Program& program) {
  return (program.text_in_place ? 0 : program.length) + program.tokens.capacity() * sizeof(Token);
}


// The lowest frame address that leaves the reserve free below it, learnt once per thread and
// reserve: the nesting check is then one compare. Keyed by the reserve as set (0: the built-in one).
struct StackFloor {
  size_t reserve = 0;
  uintptr_t floor = UINTPTR_MAX;
  bool known = false;
};
inline thread_local StackFloor t_stack_floor;

[[gnu::noinline]] bool stack_allows_learnt(uintptr_t at, const void* frame, size_t set);

// `set`: the reserve as EvalState holds it.
[[gnu::always_inline]] inline bool stack_allows(const void* frame, size_t set) {
  const auto at = reinterpret_cast<uintptr_t>(frame);
  const StackFloor& f = t_stack_floor;
  if (at > f.floor && f.reserve == set) [[likely]] return true;  // an unknown floor is the highest
  return stack_allows_learnt(at, frame, set);
}


// Counts what a program holds as running while any evaluation of it is in progress, and what the
// caller holds for each evaluation.
class RunningText {
 public:
  // The first evaluation of a program to start is the last to end: it takes back what it counted
  // (a streamed program's tokens change while it runs).
  RunningText(const Program& program, size_t held_by_caller)
      : program_(program), counted_(held_by_caller + (program.running == 0 ? held_bytes(program) : 0)) {
    ++program_.running;
    detail::g_eval_state.running_bytes += counted_;
  }
  ~RunningText() {
    --program_.running;
    detail::g_eval_state.running_bytes -= counted_;
  }
  RunningText(const RunningText&) = delete;
  RunningText& operator=(const RunningText&) = delete;

 private:
  const Program& program_;
  size_t counted_;
};

}  // namespace guard_detail

using guard_detail::held_bytes;
using guard_detail::RunningText;
using guard_detail::stack_allows;

// The result's own block holds the empty text: no allocation per evaluation.
[[gnu::always_inline]] inline void set_empty_result(zorimInterpreter* interp) {
  if (result_is_lent(interp)) result_field(interp);  // a lent text stays with its variable
  interp->result_kind = 0;
  if (interp->result) {
    interp->result[0] = 0;
    interp->result_length = 0;
    return;
  }
  start_empty_result(interp);
}

// `held_by_caller`: bytes the caller keeps for this level while it runs (the text it handed over).
[[gnu::always_inline]] inline bool nesting_allowed(const Program& program, size_t held_by_caller) {
  const EvalState& st = detail::g_eval_state;
  if (st.depth >= st.depth_limit) return false;
  if (st.depth > 0 &&
      st.running_bytes + held_by_caller + (program.running == 0 ? held_bytes(program) : 0) > st.running_bytes_limit)
    return false;
  return stack_allows(__builtin_frame_address(0), st.stack_reserve);
}


// The report of an evaluation the nesting limits refuse.
[[gnu::cold]] inline int refuse_nesting(zorimInterpreter* interp) {
  zorimSetErrorKind(interp, ZORIM_ERRKIND_STACK_OVERFLOW, "eval: Nesting limit reached");
  return ZORIM_ERROR;
}

// run_guarded once the limits were checked: the depth and text counted while `run` runs, the result
// cleared first (`clear`), faults caught.
template <typename Run>
int run_counted(zorimInterpreter* interp, const Program& program, size_t held_by_caller, bool clear, Run&& run) {
  EvalState& st = detail::g_eval_state;
  const bool outermost = st.depth == 0;
  // nesting_allowed has checked the limit: the depth is counted without a test.
  struct Depth {
    int32_t& depth;
    explicit Depth(int32_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  try {
    const Depth depth(st.depth);
    const RunningText running(program, held_by_caller);
    if (clear) set_empty_result(interp);
    return run();
  } catch (const std::exception& e) {
    report_eval_exception(e.what());
    if (outermost) return ZORIM_ERROR;
    throw;
  } catch (...) {
    report_eval_exception(nullptr);
    if (outermost) return ZORIM_ERROR;
    throw;
  }
}

// ---- Loops ----
// What a loop knows of the programs it runs pass after pass (its condition, its body, its step):
// how many of their runs did more than their bound answers (anything may have run in those).
struct LoopPasses {
  uint64_t unbound = 1;
};
// What a loop knows of one of its programs: the loop's count of unbound runs when this program
// last ran as its bound answers alone, its checks made (0: not yet).
struct PassProgram {
  uint64_t bound_at = 0;
  bool kept = true;  // its bound answers then read the records they keep (see bound_record)
};
// eval_program(interp, program, false, false) for a program of `loop`, whose own code between its
// programs' runs changes no variable, frame, command, option or nesting. While none of its
// programs' runs did more than their bound answers since this one last ran its own after the
// checks (command table, frame, listing epoch, hooks, nesting limits), nothing those checks read
// has moved: its bound answers run again without them.
int run_pass(zorimInterpreter* interp, const ProgramRef& program, LoopPasses& loop, PassProgram& mine);

// Runs `run` as an evaluation of `program`: the nesting limits, the result cleared (`clear`),
// faults caught.
template <typename Run>
int run_guarded(zorimInterpreter* interp, const Program& program, size_t held_by_caller, bool clear, Run&& run) {
  if (!nesting_allowed(program, held_by_caller)) return refuse_nesting(interp);
  return run_counted(interp, program, held_by_caller, clear, std::forward<Run>(run));
}

}  // namespace zorim
