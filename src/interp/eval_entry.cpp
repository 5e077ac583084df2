// The entry to evaluation: zorimEval, and eval_program, the one door below it that every nested
// evaluation takes: the nesting limits (depth, text held, stack), the result cleared, faults caught,
// and a long text met once run as it is tokenised.
#include "interp/eval.h"

#include "interp/eval_guard.h"
#include "interp/eval_internal.h"
#include "interp/eval_tokens.h"
#include "interp/quick_paths.h"
#include "interp/value_store.h"
#include "platform/thread_stack.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace zorim {

namespace guard_detail {

bool stack_allows_learnt(uintptr_t at, const void* frame, size_t set) {
  StackFloor& f = t_stack_floor;
  if (!f.known || f.reserve != set) {
    const size_t room = zplat::stack_room(frame);
    const size_t reserve = set ? set : kDefaultStackReserve;
    f.known = true;
    f.reserve = set;
    if (room == SIZE_MAX) {
      f.floor = reserve == SIZE_MAX ? UINTPTR_MAX : 0;  // bounds unknown: room counts as SIZE_MAX
    } else {
      const uintptr_t low = at - room;
      f.floor = reserve > UINTPTR_MAX - low ? UINTPTR_MAX : low + reserve;
    }
  }
  return at > f.floor;
}

}  // namespace guard_detail

namespace detail {
bool g_quick_paths = std::getenv("ZORIM_NO_QUICK_PATHS") == nullptr;
}

bool room_to_nest(size_t held, size_t frames) {
  EvalState& st = detail::g_eval_state;
  if (st.depth >= st.depth_limit || (st.depth > 0 && st.running_bytes + held > st.running_bytes_limit)) return false;
  // The evaluation would start a few frames further down: a margin stands for them.
  const char* frame = static_cast<const char*>(__builtin_frame_address(0)) - frames;
  return stack_allows(frame, st.stack_reserve);
}

bool script_fits(zorimInterpreter* interp, size_t length) {
  if (length < kLongestScript) return true;
  zorimReportError(interp, "eval: Script too long\r\n");
  return false;
}

void reset_eval_state() {
  detail::g_eval_state = EvalState{};
  reset_parse_cache();
}

namespace {

// A text run as it is tokenised: one evaluation over the whole of it, so what it carries from
// command to command (the last code) carries across the pieces the stream hands over.
[[gnu::noinline]] int eval_streamed(zorimInterpreter* interp, Program& program, size_t held_by_caller) {
  return run_guarded(interp, program, held_by_caller, true, [&] {
    Evaluation evaluation(interp, program, false, false);
    TokenStream stream(program);
    int code = ZORIM_OK;
    while (stream.next()) {
      if (!evaluation.run_tokens(0, program.tokens.size(), code)) return code;
    }
    return code;
  });
}

// A program with no plan yet, or run for its substitutions alone: token by token.
[[gnu::noinline]] int eval_tokens(zorimInterpreter* interp, const Program& program, bool subst_only, bool keep_vars,
                                  size_t held_by_caller) {
  return run_guarded(interp, program, held_by_caller, true, [&] {
    Evaluation evaluation(interp, program, subst_only, keep_vars);
    return evaluation.run();
  });
}

}  // namespace

int eval_program_entry(zorimInterpreter* interp, const ProgramRef& program, bool subst_only, bool keep_vars,
                       size_t held_by_caller) {
  if (!program || program->length == 0) return ZORIM_OK;
  ++detail::g_eval_state.unbound_runs;
  Program& p = const_cast<Program&>(*program);
  if (p.streamed) [[unlikely]] return eval_streamed(interp, p, held_by_caller);
  if (p.runs < 2 && ++p.runs == 2) install_plan(p);
  if (p.reuse && !subst_only && !keep_vars) [[likely]] return execute(interp, p, held_by_caller);
  return eval_tokens(interp, p, subst_only, keep_vars, held_by_caller);
}

}  // namespace zorim

extern "C" int zorimEval(zorimInterpreter* interp, const char* script, int16_t subst_only, int16_t keep_vars) {
  if (!interp || !script || !*script) return ZORIM_OK;
  const size_t length = std::strlen(script);
  if (!zorim::script_fits(interp, length)) return ZORIM_ERROR;
  const bool once = subst_only == 0 && keep_vars == 0 && zorim::runs_once({script, length});
  zorim::ProgramRef program;
  try {
    program = once ? zorim::program_to_stream(script, length) : zorim::program_for_text(script, length);
  } catch (const std::exception& e) {
    zorim::report_eval_exception(e.what());
    if (zorim::eval_state().depth == 0) return ZORIM_ERROR;
    throw;
  }
  // The caller keeps the text (a word, a joined copy) beside the program's own copy.
  const int code = zorim::eval_program(interp, program, subst_only != 0, keep_vars != 0, length);
  zorim::settle_result(interp);  // the caller may hold on to the result
  zorim::forget_result_room();  // and may replace it: its block is asked about again
  return code;
}
