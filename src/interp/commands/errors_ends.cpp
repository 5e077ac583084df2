// Errors and ends: try and catch with the quiet flag and the error variables, error, die, stop,
// exit, the single-step switches halt and resume, and cmdcount.
#include "interp/commands/errors_ends.h"

#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/list_text.h"
#include "interp/quick_call.h"
#include "interp/command_kit.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "interp/var_slots.h"
#include "interp/var_store.h"
#include "support/console.h"
#include "support/numtext.h"
#include "support/strsearch.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zorim {

namespace {

constexpr size_t kMessageLimit = 1024;

// Sets the one-shot quiet flag while a trapped script runs; it never stays set afterwards.
class QuietScope {
 public:
  explicit QuietScope(bool quiet) {
    if (quiet) switches().quiet = 1;
  }
  ~QuietScope() { switches().quiet = 0; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;
};

// The error variables' names, interned once (null where the name table is full).
struct ErrorNames {
  const VarName* info = var_name("errorInfo");
  const VarName* code = var_name("errorCode");
  const VarName* line = var_name("errorLine");
  const VarName* msg = var_name("errorMsg");
};
const ErrorNames& error_names() {
  static const ErrorNames names;
  return names;
}

// A plain record that shows `text` already, as a write of it left it (changed, no address of its
// text handed out): writing the same text again would change nothing a script can see.
bool holds_already(zorimVar* var, const char* text) {
  if (!var || !is_plain_record(var) || !var->changed || !var->val) return false;
  if (const VarExtra* extra = node_of(var)->extra; extra && extra->value_number) return false;
  return std::strcmp(var->val, text) == 0;
}

// set_var of the error variable `text`, interned as `name` (null: the name table is full): of the
// global frame ("::errorInfo") when `global`, else of the current one. A record that holds the
// value already is left as it stands: a trapping command resets these on every run.
void set_error_var(zorimInterpreter* interp, bool global, const VarName* name, const char* text, const char* value) {
  if (name) {
    zorimCallFrame* frame = global ? frame_global(interp->callframe) : interp->callframe;
    if (!holds_already(slot_find_in(node_of(frame), name), value)) set_var_named(interp, frame, name, value);
    return;
  }
  set_var(interp, (std::string(global ? "::" : "") + text).c_str(), value, -1);
}

// The error variables a trapping command starts from; `global` for the global ones.
void reset_error_vars(zorimInterpreter* interp, bool global) {
  const ErrorNames& names = error_names();
  set_error_var(interp, global, names.info, "errorInfo", "");
  set_error_var(interp, global, names.code, "errorCode", "0");
  set_error_var(interp, global, names.line, "errorLine", "0");
}

// ::errorMsg set to `text`.
void set_error_message(zorimInterpreter* interp, const char* text) {
  set_error_var(interp, true, error_names().msg, "errorMsg", text);
}

// Stores into a script-named variable (element references included) without complaints.
void store_var(zorimInterpreter* interp, const char* name, const char* value) {
  if (name && *name) zorimSetVarRef(interp, name, value, 0);
}

// store_var of the variable `name` (the word as written), `n` bytes of `value`, where `slot`, the
// word's interned name (null: none), finds a plain record of the current frame: written as the
// setter writes it, without the lookup by name or the copy the setter leaves as the result
// (`result_too`: the setter's result is left, as the value itself). Any other word or record is
// stored by store_var.
void store_named_var(zorimInterpreter* interp, const char* name, const VarName* slot, const char* value, size_t n,
                     bool result_too) {
  if (!*name) return;
  zorimVar* var = slot && interp->callframe ? slot_find(interp, slot) : nullptr;
  if (var && is_plain_record(var) && write_plain_value(var, value, n)) {
    if (result_too) set_result_text(interp, value, n);
    return;
  }
  store_var(interp, name, value);
}

// The text of ::errorMsg ("" when it has none), as zorimGetVar finds it.
const char* error_message(zorimInterpreter* interp) {
  zorimVar* var = nullptr;
  const VarName* name = error_names().msg;
  if (!name || !interp->callframe) {
    var = zorimGetVar(interp, "::errorMsg", -1);
  } else {
    var = slot_find_in(node_of(frame_global(interp->callframe)), name);
    if (var && var->parent) var = slot_read_link(var);
  }
  return var && var->val ? var->val : "";
}

}  // namespace

}  // namespace zorim

namespace {

// try script catch handler ?-quiet?
int32_t zorimCommandTry(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(4)) return w.wrong_count();
  if (!w.is(2, "catch")) return w.fail("%s: Error: Syntax is: try {code} catch {code}\r\n", argv[0]);
  const bool quiet = w.find("-quiet", zorim::Case::Exact, 4) != 0;
  zorim::reset_error_vars(interp, false);
  int32_t code;
  {
    zorim::QuietScope scope(quiet);
    code = zorimEval(interp, argv[1], 0, 0);
  }
  if (code != ZORIM_ERROR && code != ZORIM_STOP) return code;
  zorim::QuietScope scope(quiet);
  return zorimEval(interp, argv[3], 0, 0);
}

// catch's run once its words are read: `script` with its keep-slot, `var` the variable's word
// (null: none) with its interned name (null: none; taken before the script's own commands replace
// the word facts).
int32_t run_catch(zorimInterpreter* interp, zorim::WordKeep* keep, const char* script, const char* var,
                  const zorim::VarName* slot, bool quiet) {
  const bool has_var = var && *var;
  if (has_var) zorim::store_named_var(interp, var, slot, "", 0, true);
  if (interp == _pglobal_interp) zorim::reset_error_vars(interp, true);
  int32_t code;
  {
    zorim::QuietScope scope(quiet);
    code = zorim::eval_kept(interp, keep, script);
  }
  const char* found = interp->result ? interp->result : "";
  const bool failed = code != ZORIM_OK;
  if (*found && (failed || has_var)) {
    // The result is read while the variables are written: a copy of it stands apart from them.
    char small[256];
    std::string large;
    const size_t n = std::strlen(found);
    const char* result = small;
    if (n < sizeof small) {
      std::memcpy(small, found, n + 1);
    } else {
      large.assign(found, n);
      result = large.c_str();
    }
    // The message a failure reported stays in ::errorMsg unless the script left a text of its own.
    if (failed) zorim::set_error_message(interp, result);
    if (has_var) zorim::store_named_var(interp, var, slot, result, n, false);
  } else if (failed && has_var) {
    const bool trapped = code == ZORIM_ERROR || code == ZORIM_STOP;
    const std::string message = trapped ? zorim::error_message(interp) : "";
    zorim::store_named_var(interp, var, slot, message.c_str(), message.size(), false);
  }
  // The code as the result: one digit goes into the result's own block.
  if (char* block = code >= 0 && code <= 9 ? zorim::result_in_place(interp, 1) : nullptr) {
    block[0] = static_cast<char>('0' + code);
    block[1] = 0;
  } else {
    zorim::set_result_int(interp, code);
  }
  return ZORIM_OK;
}

// catch script ?var? ?-quiet?
int32_t zorimCommandCatch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The third word names the variable, whatever it says.
  return run_catch(interp, zorim::word_keep(argv, 1), argv[1], w.has(2) ? argv[2] : nullptr, zorim::word_name(argv, 2),
                   w.find("-quiet", zorim::Case::Exact, 2) != 0);
}

// The planned command's own words, for its bound runs.
struct CatchMemo {
  int32_t argc;
  const zorim::QuickWord* words;
};

// catch's run of the command's literal words, as the handler runs them.
int32_t catch_words(zorimInterpreter* interp, int32_t argc, const zorim::QuickWord* w) {
  const bool named = argc == 3 && !w[2].element;
  return run_catch(interp, w[1].keep, w[1].text, argc == 3 ? w[2].text : nullptr, named ? w[2].name : nullptr,
                   false);
}

bool catch_bound(zorimInterpreter* interp, zorim::QuickMemo& memo, int& code) {
  const CatchMemo& m = zorim::memo_as<CatchMemo>(memo);
  code = catch_words(interp, m.argc, m.words);
  return true;
}

// catch script ?var? of literal words, no option: run as the handler runs it, without the
// handler's words. A variable word that starts with '-' (an option, or a name read as one) goes
// to the handler.
bool catch_quick(zorim::QuickCall& call) {
  const int argc = call.argc;
  const zorim::QuickWord* w = call.words;
  if (argc != 2 && argc != 3) return false;
  for (int k = 1; k < argc; ++k)
    if (!w[k].keep) return false;  // a literal's text is the plan's, fixed while the script runs
  if (argc == 3 && w[2].text[0] == '-') return false;
  zorim::memo_as<CatchMemo>(call.memo) = {argc, w};
  call.code = catch_words(call.interp, argc, w);
  // It keeps no record (the variable is found by its name at each run): it runs again in any frame.
  call.bind(catch_bound);
  call.any_frame();
  return true;
}

// error message ?info? ?code? ?line?
int32_t zorimCommandError(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  if (zorimInterpreter* main = _pglobal_interp) {
    zorim::set_error_message(main, argv[1]);
    if (w.has(2)) set_var(main, "::errorInfo", argv[2], -1);
    if (w.has(3)) set_var(main, "::errorCode", argv[3], -1);
    if (w.has(4)) set_var(main, "::errorLine", argv[4], -1);
  }
  zorim::set_result_copy(interp, argv[1]);
  // A code word that is no number ("ENOENT") still fails: reading it as 0 would mean success.
  if (w.has(3) && is_integer_text(argv[3])) return w.int32_or(3, ZORIM_ERROR);
  return ZORIM_ERROR;
}

// die ?message? ?-code value?
int32_t zorimCommandDie(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  // `die -code 7` gives no message: the option is not taken for one.
  int32_t first_option = 1;
  if (w.at_least(2) && !(w.at_least(3) && w.is(1, "-code", zorim::Case::Any))) {
    std::string message = argv[1];
    zorimUnescape(message.data());
    std::fputs(message.c_str(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
    first_option = 2;
  }
  for (int32_t i = first_option; i + 1 < argc; ++i)
    if (w.is(i, "-code", zorim::Case::Any)) zorim::set_result_copy(interp, argv[i + 1]);
  console_reset_colour();
  return ZORIM_EXIT;
}

// stop
int32_t zorimCommandStop(zorimInterpreter*, int32_t, char**, void*) { return ZORIM_STOP; }

// exit ?value?
int32_t zorimCommandExit(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::Words w(interp, argc, argv);
  if (w.has(1)) zorim::set_result_copy(interp, argv[1]);
  return ZORIM_EXIT;
}

}  // namespace

// halt resume
int32_t zorimCommandHalt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::Words w(interp, argc, argv);
  auto& sw = zorim::switches();
  if (w.is(0, "resume", zorim::Case::Any)) sw.single_step = 0;
  else if (sw.breakpoint) sw.single_step = 1;
  return ZORIM_OK;
}

namespace {

// cmdcount ?-reset?
// cmdcount script ?var?
int32_t zorimCommandCmdCount(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  const zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) {
    zorim::set_result_int(interp, interp->commands_run);
    return ZORIM_OK;
  }
  if (w.find("-reset")) {
    interp->commands_run = 0;
    zorim::set_result_copy(interp, "0");
    return ZORIM_OK;
  }
  const char* var = w.has(2) ? argv[2] : nullptr;
  zorim::store_var(interp, var, "");
  zorim::reset_error_vars(interp, true);
  const uint32_t before = interp->commands_run;
  const int32_t code = zorimEval(interp, argv[1], 0, 0);
  const uint32_t ran = interp->commands_run - before;
  if (code != ZORIM_OK) {
    if (zorimGetVar(interp, "::errorMsg", -1)) {
      zorim::store_var(interp, var, std::string(zorim::error_message(interp)).c_str());
    } else {
      char text[zorim::kMessageLimit + 1];
      std::snprintf(text, sizeof text, "%s: Exception (Code %i)", argv[0], code);
      zorim::store_var(interp, var, text);
    }
  } else if (interp->result && *interp->result) {
    const std::string result = interp->result;
    zorim::store_var(interp, var, result.c_str());
  }
  zorim::set_result_int(interp, ran);
  return ZORIM_OK;
}

}  // namespace

namespace zorim {

namespace {

const CommandEntry kErrorCommands[] = {
    {"try", zorimCommandTry},
    {"catch", zorimCommandCatch},
    {"error", zorimCommandError},
    {"die", zorimCommandDie},
    {"stop", zorimCommandStop},
    {"exit", zorimCommandExit, kEverySet | kUnlessNoExit},
    {"halt", zorimCommandHalt},
    {"resume", zorimCommandHalt},
    {"cmdcount", zorimCommandCmdCount},
};

}  // namespace

void register_error_commands(CommandBatch& batch) {
  batch.add(kErrorCommands);
  answer_quickly(zorimCommandCatch, catch_quick, true);
}

}  // namespace zorim
