// Dispatch of an assembled command and the state every evaluation shares: what the evaluator hands
// the dispatcher (a planned command, its words) and what comes back.
#pragma once

#include "interp/commands_table.h"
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

struct WordKeep;
struct Program;

// A command of a script run more than once, as the evaluator's quick path takes it: when every
// word is a single token (a literal, a `$` reference or a bracket) or adjacent ones joined (see
// joined_words.h), the words are the tokens' pieces in order, with no expansion.
struct PlannedWord {
  uint32_t token = 0;  // the token that is the whole word
  uint32_t start = 0;  // and its text, kept here to spare a look at the token
  uint32_t length = 0;
  uint8_t type = PT_ESC;
  bool plain_var = false;  // `$name`: no subscript, no name through another name
  uint32_t literal = 0;    // a literal's text in `Program::Reuse::literals`
  // A word of several adjacent tokens: their own plans, in `Program::Reuse::joined` from `literal`.
  uint32_t pieces = 0;
};
struct PlannedCommand {
  uint32_t first = 0;   // its first token
  uint32_t end = 0;     // one past its end-of-command token (or the last token, for a tail)
  uint32_t words = 0;   // offset of its words in `Program::plan_words`
  uint32_t count = 0;   // number of words (0: the command is run token by token)
  // The hints of its first literal words, as the handler is offered them (see WordHints).
  VarHint* literal_hints[WordHints::kWords] = {};
  WordKeep* literal_keeps[WordHints::kWords] = {};
  // What dispatch would work out of a literal command word each time: fixed for the word.
  bool literal_command = false;  // the word is one literal token
  bool plain_command = false;    // and neither a number word nor a "::" name
  bool is_set = false;           // the word is `set`, which keeps the result's kind
  bool sets_own_extension = false;  // `set name "$name..."` (see joined_words.h)
  bool sets_from_bracket = false;   // `set name [...]` (see set_from_expression)
  bool shareable = false;        // every word a literal or a plain `$name`, at most kSharedWords
  // A plain command of at most kSharedWords words, each a literal, a plain `$name` or a bracket
  // that is a command (no digit first): its words are gathered on the stack (see light_command).
  bool light = false;
  uint8_t last_bracket = 0;      // a light command's last bracket word (0: none)
  // A light command of two or three words whose last is a bracket and the others literals
  // (`return [cmd]`, `+ 1 [cmd]`, `name [cmd]`): run without gathering its words first.
  bool tail_bracket = false;
  // A light command of three words, a literal and two brackets (`+ [cmd] [cmd]`).
  bool two_brackets = false;
  uint8_t var_words = 0;         // a shareable command's plain `$name` words, bit k for word k
  uint32_t shared_at = 0;        // its word vector with the literals filled in, in `Program::Reuse::shared_words`
  // Literal words 1 and 2 that read as short plain decimals (bit k for word k), read once here.
  uint8_t number_words = 0;
  int64_t numbers[3] = {};
  // The words have a shape run_step can take (operands that are such decimals or plain `$name`s, a
  // counter named by a literal): without it no step is tried.
  bool step_shaped = false;
  // Where the command table had the word, valid while the table's generation holds and the
  // entry keeps the handler it had.
  struct Call {
    const zorimInterpreter* interp = nullptr;
    uint64_t generation = 0;
    zorimCmd* entry = nullptr;  // null: not found
    zorimHandler handler = nullptr;
    WordMarks marks;  // how the handler takes its words (see mark_words)
    // What the handler answers itself for short decimals (see run_step): an operator's value, or a
    // counter's step of +1 or -1 times the delta (0: none).
    QuickOp op = QuickOp::None;
    int8_t count_by = 0;
    // The handler as one the engine knows (see CoreHooks): `return`, `if`, a script procedure.
    enum class Role : uint8_t { Other, Leave, Choose, Procedure } role = Role::Other;
  } call;
};
// Words a shared command may have: its vector lives on the stack.
inline constexpr uint32_t kSharedWords = 8;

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
// What dispatch does around any handler call that shows outside it, for a command answered
// without that call.
inline void count_step(zorimInterpreter* interp) {
  ++interp->commands_run;
  detail::g_word_hints.argv = nullptr;  // as a dispatch leaves the word hints
}

// The table entry of a planned command's literal word `word`, found again only when the table
// changed; brings the handler's marks up to date.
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
// dispatch_command for a planned command whose word is neither a number nor a "::" name: with no
// hook armed, the handler is called with only the bookkeeping every call needs.
Outcome dispatch_planned(zorimInterpreter* interp, PlannedCommand& command, int argc, char** argv);
// Runs a planned command of at most three words whose handler is the built-in operator or counter
// handler, on short decimal operands, as that handler would (the result, the variable written,
// commands_run) without calling it; false, with nothing done, when the handler must run.
bool run_step(zorimInterpreter* interp, const Program& program, PlannedCommand& command);
// The counter step of run_step: `var` (a plain record that held the short decimal `a`) advanced by
// `count_by` times `b`, the result its new text; false, with nothing done, when the handler must.
bool count_into(zorimInterpreter* interp, zorimVar* var, int8_t count_by, int64_t a, int64_t b);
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

// dispatch_planned with the entry planned_entry gave.
inline Outcome dispatch_entry(zorimInterpreter* interp, const PlannedCommand& command, zorimCmd& entry, int argc,
                              char** argv) {
  const FrameSwitch frame_switch(interp, nullptr);  // the frame the command started in, afterwards
  if (debug_hooks_armed(interp)) return call_handler(interp, entry, argc, argv);
  // What run_handler does when no hook is armed, with the word's facts worked out at planning.
  const zorimHandler handler = entry.handler;
  if (result_is_lent(interp)) settle_before_handler(interp, handler);
  void* const privdata = entry.privdata;
  const bool is_proc = entry.isproc != 0;
  ++interp->commands_run;
  const FrameWords frame_words(interp, argc, argv);
  if (!command.is_set) interp->result_kind = 0;
  int code;
  {
    const HandlerCall call;
    const DispatchedHandler dispatched(handler);
    code = handler(interp, argc, argv, privdata);
  }
  // A script procedure's body forgets the record after each outside handler it ran.
  if (command.call.marks.mark == WordMark::kNone && command.call.role != PlannedCommand::Call::Role::Procedure)
    forget_result_room();
  return outcome_of(is_proc, code);
}

// Debugging hooks around a handler call.
bool traced(const zorimInterpreter* interp, const char* word);
void trace_before(zorimInterpreter* interp, uint32_t count, int argc, char** argv);
void trace_after(zorimInterpreter* interp, uint32_t count, const char* word);
bool push_call_trace(int argc, char** argv);
void pop_call_trace();
// The single-step prompt: true to run the command, false to end the evaluation with code 6.
bool step_prompt(zorimInterpreter* interp, const char* word);

}  // namespace zorim
