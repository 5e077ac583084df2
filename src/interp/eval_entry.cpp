// The entry to evaluation: zorimEval, and eval_program, the one door below it that every nested
// evaluation takes: the nesting limits (depth, text held, stack), the result cleared, faults caught,
// and a long text met once run as it is tokenised.
#include "interp/eval.h"

#include "interp/command_kit.h"
#include "interp/depth_guard.h"
#include "interp/eval_internal.h"
#include "interp/eval_tokens.h"
#include "interp/report.h"
#include "interp/value_store.h"
#include "platform/thread_stack.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace zorim {

namespace detail {
bool g_quick_paths = std::getenv("ZORIM_NO_QUICK_PATHS") == nullptr;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kDefaultStackReserve = 2u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kDefaultStackReserve = 2u << 20;
#else
constexpr size_t kDefaultStackReserve = 512u << 10;
#endif
#else
constexpr size_t kDefaultStackReserve = 512u << 10;
#endif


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

// What a running program holds of its own: its text and its tokens. A subscript's script read in
// place holds no text; a bracket's is counted too, which keeps chains of nested brackets (freed
// recursively) short.
size_t held_bytes(const Program& program) {
  return (program.text_in_place ? 0 : program.length) + program.tokens.capacity() * sizeof(Token);
}

// The lowest frame address that leaves the reserve free below it, learnt once per thread and
// reserve: the nesting check is then one compare. Keyed by the reserve as set (0: the built-in one).
struct StackFloor {
  size_t reserve = 0;
  uintptr_t floor = UINTPTR_MAX;
  bool known = false;
};
thread_local StackFloor t_stack_floor;

[[gnu::noinline]] bool stack_allows_learnt(uintptr_t at, const void* frame, size_t set) {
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

// `set`: the reserve as EvalState holds it.
[[gnu::always_inline]] inline bool stack_allows(const void* frame, size_t set) {
  const auto at = reinterpret_cast<uintptr_t>(frame);
  const StackFloor& f = t_stack_floor;
  if (at > f.floor && f.reserve == set) [[likely]] return true;  // an unknown floor is the highest
  return stack_allows_learnt(at, frame, set);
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

}  // namespace

bool room_to_nest(size_t held, size_t frames) {
  EvalState& st = detail::g_eval_state;
  if (st.depth >= st.depth_limit || (st.depth > 0 && st.running_bytes + held > st.running_bytes_limit)) return false;
  // The evaluation would start a few frames further down: a margin stands for them.
  const char* frame = static_cast<const char*>(__builtin_frame_address(0)) - frames;
  return stack_allows(frame, st.stack_reserve);
}

namespace {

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

}  // namespace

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

// Runs `run` as an evaluation of `program`: the nesting limits, the result cleared, faults caught.
template <typename Run>
int run_guarded(zorimInterpreter* interp, const Program& program, size_t held_by_caller, Run&& run) {
  if (!nesting_allowed(program, held_by_caller)) {
    zorimSetErrorKind(interp, ZORIM_ERRKIND_STACK_OVERFLOW, "eval: Nesting limit reached");
    return ZORIM_ERROR;
  }
  bool outermost = detail::g_eval_state.depth == 0;
  try {
    const DepthGuard depth(detail::g_eval_state.depth, INT32_MAX);  // nesting_allowed has checked the limit
    const RunningText running(program, held_by_caller);
    set_empty_result(interp);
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

}  // namespace

int eval_program(zorimInterpreter* interp, const ProgramRef& program, bool subst_only, bool keep_vars,
                 size_t held_by_caller) {
  if (!program || program->length == 0) return ZORIM_OK;
  if (program->streamed) {
    Program& streamed = const_cast<Program&>(*program);
    return run_guarded(interp, streamed, held_by_caller, [&] {
      // One evaluation over the whole text: what it carries from command to command (the last
      // code) carries across the pieces the stream hands over.
      Evaluation evaluation(interp, streamed, false, false);
      TokenStream stream(streamed);
      int code = ZORIM_OK;
      while (stream.next()) {
        if (!evaluation.run_tokens(0, streamed.tokens.size(), code)) return code;
      }
      return code;
    });
  }
  return run_guarded(interp, *program, held_by_caller,
                     [&] { return execute(interp, *program, subst_only, keep_vars); });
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
