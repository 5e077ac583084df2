// Dispatch of one assembled command: number words, the command table, autoexec, `unknown`, the
// debugging hooks around the handler call, and what the return code means for the evaluation.
#include "interp/eval.h"
#include "interp/core_hooks.h"
#include "interp/eval_dispatch.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_store.h"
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
  zorimHandler handler = entry.handler;
  void* privdata = entry.privdata;
  settle_result(interp);
  ++interp->commands_run;
  int code;
  {
    FrameWords frame_words(interp, argc + 1, words.data());
    HandlerCall call;
    code = handler(interp, argc + 1, words.data(), privdata);
  }
  forget_result_room();
  if (code == ZORIM_RETURN) return {true, ZORIM_OK};
  return {false, code};
}

}  // namespace

bool is_number_word(const char* word) {
  char c = word[0];
  if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-')) return false;
  return is_numeric_text(word) != 0;
}

int run_handler(zorimInterpreter* interp, const zorimCmd& entry, int argc, char** argv) {
  // The entry may move while the handler runs (a handler may register commands): keep copies.
  const zorimHandler handler = entry.handler;
  void* const privdata = entry.privdata;
  const bool trace = interp->trace_on && interp->trace_names && traced(interp, argv[0]);
  const uint32_t count = interp->commands_run;
  const Switches& sw = switches();
  // The debugging hooks see an owned result.
  if ((trace || sw.stacktrace || sw.single_step) && result_is_lent(interp)) settle_result(interp);
  if (trace) trace_before(interp, count, argc, argv);
  ++interp->commands_run;
  FrameWords frame_words(interp, argc, argv);
  const bool pushed = sw.stacktrace && push_call_trace(argc, argv);
  struct PopTrace {
    bool pushed;
    ~PopTrace() {
      if (pushed) pop_call_trace();
    }
  } pop_trace{pushed};
  if (sw.single_step && !step_prompt(interp, argv[0])) return ZORIM_STOP;
  if (argv[0][0] != 's' || std::strcmp(argv[0], "set") != 0) interp->result_kind = 0;
  if (result_is_lent(interp)) settle_before_handler(interp, handler);
  int code;
  {
    HandlerCall call;
    const DispatchedHandler dispatched(handler);
    code = handler(interp, argc, argv, privdata);
  }
  forget_result_room();
  if (trace) trace_after(interp, count, argv[0]);
  return code;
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
    call.op = quick_op_for(call.handler, word);
    call.count_by = 0;
    const CoreHooks& hooks = core_hooks();
    using Role = PlannedCommand::Call::Role;
    call.role = call.handler == hooks.leave       ? Role::Leave
                : call.handler == hooks.choose    ? Role::Choose
                : call.handler == hooks.procedure ? Role::Procedure
                                                  : Role::Other;
    if (call.handler == hooks.counter) {
      const char* op = operation_word(word);
      call.count_by = op[0] == 'd' || op[0] == '-' ? -1 : 1;
    }
  }
  return entry;
}

Outcome dispatch_planned(zorimInterpreter* interp, PlannedCommand& command, int argc, char** argv) {
  zorimCmd* entry = planned_entry(interp, command, argv[0]);
  if (!entry) return dispatch_command(interp, argc, argv);
  return dispatch_entry(interp, command, *entry, argc, argv);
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
