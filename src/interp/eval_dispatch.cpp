// Dispatch of one assembled command: number words, the command table, autoexec, `unknown`, and the
// one handler call every command goes through, with the debugging hooks around it.
#include "interp/eval.h"
#include "interp/core_hooks.h"
#include "interp/eval_dispatch.h"
#include "interp/quick_paths.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
#include "interp/word_facts.h"
#include "support/numtext.h"

#include <cstring>
#include <vector>

namespace zorim {

namespace {

// A command word starting with "::" runs in the global frame.
zorimCallFrame* frame_of_word(zorimInterpreter* interp, const char* word) {
  if (word[0] == ':' && word[1] == ':' && interp->callframe) return frame_global(interp->callframe);
  return nullptr;
}

// The debugging hooks around one call, when any is armed: the trace lines, the call-trace entry
// and the single-step prompt.
class ArmedHooks {
 public:
  // Before the count moves: a lent result is settled, the trace line shows the count before.
  ArmedHooks(zorimInterpreter* interp, int argc, char** argv)
      : interp_(interp),
        trace_(interp->trace_on && interp->trace_names && traced(interp, argv[0])),
        count_(interp->commands_run) {
    if (result_is_lent(interp)) settle_result(interp);  // the hooks see an owned result
    if (trace_) trace_before(interp, count_, argc, argv);
  }
  // After the count moved and the frame shows the words: false when the step prompt stops.
  bool enter(int argc, char** argv) {
    const Switches& sw = switches();
    pushed_ = sw.stacktrace && push_call_trace(argc, argv);
    return !sw.single_step || step_prompt(interp_, argv[0]);
  }
  void leave(const char* word) {
    if (trace_) trace_after(interp_, count_, word);
  }
  ~ArmedHooks() {
    if (pushed_) pop_call_trace();
  }
  ArmedHooks(const ArmedHooks&) = delete;
  ArmedHooks& operator=(const ArmedHooks&) = delete;

 private:
  zorimInterpreter* interp_;
  bool trace_;
  uint32_t count_;
  bool pushed_ = false;
};

// call_entry with the hooks armed: apart, so that the usual call keeps its frame small.
[[gnu::noinline]] int call_armed(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv,
                                 const CallFlags& flags) {
  const zorimHandler handler = entry.handler;
  void* const privdata = entry.privdata;
  ArmedHooks hooks(interp, argc, argv);
  ++interp->commands_run;
  const FrameWords frame_words(interp, argc, argv);
  if (!hooks.enter(argc, argv)) return ZORIM_STOP;
  if (!flags.keeps_kind) interp->result_kind = 0;
  if (result_is_lent(interp)) settle_before_handler(interp, handler);
  int code;
  {
    const HandlerCall call;
    const DispatchedHandler dispatched(handler);
    code = handler(interp, argc, argv, privdata);
  }
  forget_result_room();
  hooks.leave(argv[0]);
  return code;
}

// Whether a command word may go to the shell under autoexec: no control byte (TAB aside) in it, so a
// binary file read as a script is never run there byte by byte.
bool shell_word(const char* word) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p; ++p)
    if ((*p < 0x20 && *p != '\t') || *p == 0x7F) return false;
  return true;
}

// The `unknown` command gets the words with its own name in front; code 2 lets the script go on.
Outcome call_unknown(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv) {
  std::vector<char*> words;
  words.reserve(static_cast<size_t>(argc) + 2);
  char name[] = "unknown";
  words.push_back(name);
  words.insert(words.end(), argv, argv + argc);
  words.push_back(nullptr);
  settle_result(interp);
  const int code = call_entry(interp, entry, argc + 1, words.data(), CallFlags{.keeps_kind = true, .unhooked = true});
  if (code == ZORIM_RETURN) return {true, ZORIM_OK};
  return {false, code};
}

}  // namespace

bool is_number_word(const char* word) {
  char c = word[0];
  if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-')) return false;
  return is_numeric_text(word) != 0;
}

int call_entry(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv, const CallFlags& flags) {
  if (debug_hooks_armed(interp) && !flags.unhooked) [[unlikely]]
    return call_armed(interp, entry, argc, argv, flags);
  // The entry may move while the handler runs (a handler may register commands): copies.
  const zorimHandler handler = entry.handler;
  void* const privdata = entry.privdata;
  ++interp->commands_run;
  const FrameWords frame_words(interp, argc, argv);
  if (!flags.keeps_kind) interp->result_kind = 0;
  if (result_is_lent(interp)) settle_before_handler(interp, handler);
  int code;
  {
    const HandlerCall call;
    const DispatchedHandler dispatched(handler);
    code = handler(interp, argc, argv, privdata);
  }
  // A handler that may be outside code may have freed the result and put another block there.
  if (!flags.keeps_room) forget_result_room();
  return code;
}

int run_handler(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv) {
  const bool set = argv[0][0] == 's' && std::strcmp(argv[0], "set") == 0;
  return call_entry(interp, entry, argc, argv, CallFlags{.keeps_kind = set});
}

Outcome call_handler(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv) {
  const bool is_proc = entry.isproc != 0;
  return outcome_of(is_proc, run_handler(interp, entry, argc, argv));
}

zorimCmd* find_planned_entry(zorimInterpreter* interp, PlannedCommand& command, const char* word) {
  PlannedCommand::Call& call = command.call;
  if (call.interp != interp || call.generation != command_table_generation() || !interp->sorted) {
    call.interp = interp;
    call.generation = command_table_generation();
    call.entry = interp->sorted ? zorimGetCommand(interp, word) : nullptr;
    call.handler = nullptr;
  }
  zorimCmd* entry = call.entry;
  // A plug-in may give an entry another handler in place: the marks follow the handler.
  if (entry && entry->handler != call.handler) {
    call.handler = entry->handler;
    call.marks = word_marks(call.handler);
    call.lend = lending(call.marks);
    call.quick = quick_answer(call.handler, &call.quick_runs, &call.quick_records);
    call.is_proc = entry->isproc != 0;
    call.keeps_loan = keeps_loan(call.handler);
    call.memo = QuickMemo{};
    call.bound = nullptr;
    call.bound_bracket = nullptr;
    call.held_bracket = nullptr;
    call.bracket_misses = 0;
  }
  return entry;
}

Outcome dispatch_command(zorimInterpreter* interp, int argc, char** argv, CommandHint* hint) {
  FrameSwitch frame_switch(interp, frame_of_word(interp, argv[0]));
  if (is_number_word(argv[0])) {
    zorimSetResult(interp, argv[0], 0);
    return {true, ZORIM_OK};
  }
  zorimCmd* entry = hint ? find_command(interp, argv[0], *hint) : zorimGetCommand(interp, argv[0]);
  if (entry) return call_handler(interp, *entry, argc, argv);
  if (switches().autoexec && core_hooks().exec && shell_word(argv[0])) {
    settle_result(interp);
    ++interp->commands_run;
    int code = core_hooks().exec(interp, argc, argv, nullptr);
    return {code == ZORIM_OK, code};
  }
  if (zorimCmd* unknown = zorimGetCommand(interp, "unknown")) return call_unknown(interp, *unknown, argc, argv);
  zorimReportError(interp, "eval: Command or proc '%.50s' was not found (autoexec is OFF)\r\n", argv[0]);
  return {false, ZORIM_ERROR};
}

}  // namespace zorim
