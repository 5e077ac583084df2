// Errors and ends: try and catch with the quiet flag and the error variables, error, die, stop,
// exit, the single-step switches halt and resume, and cmdcount.
#include "interp/commands/errors_ends.h"

#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/list_text.h"
#include "interp/command_kit.h"
#include "interp/report.h"
#include "interp/switches.h"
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

// The error variables a trapping command starts from; `prefix` "::" names the global ones.
void reset_error_vars(zorimInterpreter* interp, const std::string& prefix) {
  set_var(interp, (prefix + "errorInfo").c_str(), "", -1);
  set_var(interp, (prefix + "errorCode").c_str(), "0", -1);
  set_var(interp, (prefix + "errorLine").c_str(), "0", -1);
}

// Stores into a script-named variable (element references included) without complaints.
void store_var(zorimInterpreter* interp, const char* name, const char* value) {
  if (name && *name) zorimSetVarRef(interp, name, value, 0);
}

std::string error_message(zorimInterpreter* interp) {
  zorimVar* var = zorimGetVar(interp, "::errorMsg", -1);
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
  zorim::reset_error_vars(interp, "");
  int32_t code;
  {
    zorim::QuietScope scope(quiet);
    code = zorimEval(interp, argv[1], 0, 0);
  }
  if (code != ZORIM_ERROR && code != ZORIM_STOP) return code;
  zorim::QuietScope scope(quiet);
  return zorimEval(interp, argv[3], 0, 0);
}

// catch script ?var? ?-quiet?
int32_t zorimCommandCatch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  zorim::WordKeep* const keep = zorim::word_keep(argv, 1);  // before store_var can run a trace
  const char* var = w.has(2) ? argv[2] : nullptr;  // the third word names the variable, whatever it says
  zorim::store_var(interp, var, "");
  const bool quiet = w.find("-quiet", zorim::Case::Exact, 2) != 0;
  if (interp == _pglobal_interp) zorim::reset_error_vars(interp, "::");
  int32_t code;
  {
    zorim::QuietScope scope(quiet);
    code = zorim::eval_kept(interp, keep, argv[1]);
  }
  const std::string result = interp->result ? interp->result : "";
  if (code != ZORIM_OK) {
    // The message a failure reported stays in ::errorMsg unless the script left a text of its own.
    if (!result.empty()) {
      set_var(interp, "::errorMsg", result.c_str(), -1);
      zorim::store_var(interp, var, result.c_str());
    } else {
      const bool failed = code == ZORIM_ERROR || code == ZORIM_STOP;
      zorim::store_var(interp, var, failed ? zorim::error_message(interp).c_str() : "");
    }
  } else if (!result.empty()) {
    zorim::store_var(interp, var, result.c_str());
  }
  zorim::set_result_int(interp, code);
  return ZORIM_OK;
}

// error message ?info? ?code? ?line?
int32_t zorimCommandError(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  if (zorimInterpreter* main = _pglobal_interp) {
    set_var(main, "::errorMsg", argv[1], -1);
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
  zorim::reset_error_vars(interp, "::");
  const uint32_t before = interp->commands_run;
  const int32_t code = zorimEval(interp, argv[1], 0, 0);
  const uint32_t ran = interp->commands_run - before;
  if (code != ZORIM_OK) {
    if (zorimGetVar(interp, "::errorMsg", -1)) {
      zorim::store_var(interp, var, zorim::error_message(interp).c_str());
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

void register_error_commands(CommandBatch& batch) { batch.add(kErrorCommands); }

}  // namespace zorim
