// Dispatch of an assembled command and the state every evaluation shares: what the evaluator hands
// the dispatcher (a planned command, its words) and what comes back.
#pragma once

#include "interp/commands_table.h"
#include "interp/eval_plan.h"
#include "interp/number_words.h"
#include "interp/switches.h"
#include "interp/tokeniser.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"
#include "interp/var_store.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

// ---- Process-wide evaluation state ----

struct EvalState {
  int32_t handler_calls = 0;  // handler calls in progress: decides what code 2 means
  int32_t depth = 0;          // nested evaluations in progress
  int32_t depth_limit = 20000;
  size_t stack_reserve = 0;   // 0: the built-in reserve
  // Text of the programs being run, each counted once however often it runs (recursion shares
  // it). Every nested level of a new text holds copies of it, so deeply nested texts cost
  // depth times length: the limit keeps that within memory and time.
  size_t running_bytes = 0;
  size_t running_bytes_limit = 256u << 20;
  // Evaluations that ran more than bound answers: whoever runs a bound answer that runs scripts
  // (see run_bound) tells by it whether anything else ran.
  uint64_t unbound_runs = 0;
};

namespace detail {
inline EvalState g_eval_state;
}
inline EvalState& eval_state() { return detail::g_eval_state; }

// Bytes held for nested work that no running program accounts for (a child interpreter),
// counted against the nesting budget while the holder lives.
class HeldBytes {
 public:
  explicit HeldBytes(size_t bytes) : bytes_(bytes) { detail::g_eval_state.running_bytes += bytes; }
  ~HeldBytes() { detail::g_eval_state.running_bytes -= bytes_; }
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;

 private:
  size_t bytes_;
};
// What a child interpreter weighs at least where the allocator does not tell: its command table,
// variables and their indexes come to about 32 KB, and building them costs as much work as
// copying eight times that.
inline constexpr size_t kLeastChildWeight = 256u << 10;

// What follows a dispatched command: go on with the next one, or end the evaluation with `code`.
struct Outcome {
  bool go_on;
  int code;
};
// `hint`, when given, remembers where argv[0], a word that never changes, was found.
Outcome dispatch_command(zorimInterpreter* interp, int argc, char** argv, CommandHint* hint = nullptr);
// The table entry of a planned command's literal word `word`, found again only when the table
// changed; brings the handler's marks and quick answer up to date.
zorimCmd* find_planned_entry(zorimInterpreter* interp, PlannedCommand& command, const char* word);
inline zorimCmd* planned_entry(zorimInterpreter* interp, PlannedCommand& command, const char* word) {
  // Every change that leaves the table unsorted moves the generation on first: a current
  // generation means a sorted table.
  const PlannedCommand::Call& call = command.call;
  if (call.generation == command_table_generation() && call.interp == interp && call.entry &&
      call.entry->handler == call.handler) [[likely]]
    return call.entry;
  return find_planned_entry(interp, command, word);
}
// How call_entry runs a handler.
struct CallFlags {
  bool keeps_kind = false;      // the result's kind stays (`set`)
  bool keeps_room = false;      // a core handler: the result's block is known after it
  bool unhooked = false;        // no debugging hook runs around it (`unknown`)
};
// The one handler call: the debugging hooks when armed, the count, the frame's words, the result's
// kind, a lent result settled for a handler that does not keep it, the nesting count and the
// dispatched handler around it. Gives the handler's own code.
int call_entry(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv, const CallFlags& flags);
// Calls a command table entry's handler as dispatch does (debugging hooks, commands_run, the
// frame's words) and gives the handler's own code.
int run_handler(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv);

// The running command's words in the current frame for the length of the call; the frame gets
// back what it had, so it never keeps words that are about to be freed.
class FrameWords {
 public:
  FrameWords(zorimInterpreter* interp, int argc, char** argv) : frame_(interp->callframe) {
    if (!frame_) return;
    saved_argc_ = frame_->argc;
    saved_argv_ = frame_->argv;
    frame_->argc = argc;
    frame_->argv = argv;
  }
  ~FrameWords() {
    if (!frame_) return;
    frame_->argc = saved_argc_;
    frame_->argv = saved_argv_;
  }
  FrameWords(const FrameWords&) = delete;
  FrameWords& operator=(const FrameWords&) = delete;

 private:
  zorimCallFrame* frame_;
  int32_t saved_argc_ = 0;
  char** saved_argv_ = nullptr;
};

class HandlerCall {
 public:
  HandlerCall() { ++eval_state().handler_calls; }
  ~HandlerCall() { --eval_state().handler_calls; }
  HandlerCall(const HandlerCall&) = delete;
  HandlerCall& operator=(const HandlerCall&) = delete;
};

// Whether any debugging hook is armed: then a command takes run_handler's full path.
inline bool debug_hooks_armed(const zorimInterpreter* interp) {
  const Switches& sw = switches();
  return ((interp->trace_on != 0) & (interp->trace_names != nullptr)) | (sw.stacktrace != 0) | (sw.single_step != 0);
}
// The same, or a result is lent. One test per command for all of them.
inline bool hooks_armed(const zorimInterpreter* interp) { return debug_hooks_armed(interp) | result_is_lent(interp); }

// What a handler's code means for the evaluation that dispatched it.
inline Outcome outcome_of(bool is_proc, int code) {
  if (code == ZORIM_OK) return {true, ZORIM_OK};
  if (code == ZORIM_RETURN) {
    // `return` leaves exactly one procedure; any other command's 2 ends this evaluation, as 2
    // inside a handler and as 0 at the outermost level.
    if (is_proc) return {true, ZORIM_OK};
    return {false, eval_state().handler_calls > 0 ? ZORIM_RETURN : ZORIM_OK};
  }
  return {false, code};
}
// run_handler's outcome.
Outcome call_handler(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv);

// Debugging hooks around a handler call.
bool traced(const zorimInterpreter* interp, const char* word);
void trace_before(zorimInterpreter* interp, uint32_t count, int argc, char** argv);
void trace_after(zorimInterpreter* interp, uint32_t count, const char* word);
bool push_call_trace(int argc, char** argv);
void pop_call_trace();
// The single-step prompt: true to run the command, false to end the evaluation with code 6.
bool step_prompt(zorimInterpreter* interp, const char* word);

}  // namespace zorim
