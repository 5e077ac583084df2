// Errors and ends: try and catch with the quiet flag and the error variables, error, die, stop,
// exit, the single-step switches halt and resume, and cmdcount.
#include "interp/errors_ends.h"

#include "interp/eval.h"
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

// Room for the text cmdcount stores when a failure left no ::errorMsg; snprintf cuts a longer one
// to this many characters.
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

// Case-sensitive match of whole words from `first` on. try starts at 4 and catch at 2, so a script
// word that reads "-quiet" is never taken for the option.
bool has_word(int32_t argc, char** argv, int32_t first, const char* word) {
  for (int32_t i = first; i < argc; ++i)
    if (std::strcmp(argv[i], word) == 0) return true;
  return false;
}

// The error variables a trapping command starts from; `prefix` "::" names the global ones.
void reset_error_vars(zorimInterpreter* interp, const std::string& prefix) {
  set_var(interp, (prefix + "errorInfo").c_str(), "", -1);
  set_var(interp, (prefix + "errorCode").c_str(), "0", -1);
  set_var(interp, (prefix + "errorLine").c_str(), "0", -1);
}

// Stores into a script-named variable (element references included) without complaints.
void store_var(zorimInterpreter* interp, const char* name, const char* value) {
  // A null or empty name stores nothing, so callers may pass a missing optional word straight
  // through.
  if (name && *name) zorimSetVarRef(interp, name, value, 0);
}

std::string error_message(zorimInterpreter* interp) {
  // Reads the global ::errorMsg; an unset variable or one without a value gives "".
  zorimVar* var = zorimGetVar(interp, "::errorMsg", -1);
  return var && var->val ? var->val : "";
}

// "halt" and "resume" share one handler, which tells them apart by the command word.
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

extern "C" {

// Layout: try {code} catch {code} [-quiet]. The second word must be "catch" exactly; the quiet
// option is looked for only after the catch script.
int32_t zorimCommandTry(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 4) return zorimWrongArgCount(interp, argc, argv);
  if (std::strcmp(argv[2], "catch") != 0) {
    zorimReportError(interp, "%s: Error: Syntax is: try {code} catch {code}\r\n", argv[0]);
    return ZORIM_ERROR;
  }
  const bool quiet = zorim::has_word(argc, argv, 4, "-quiet");
  zorim::reset_error_vars(interp, "");
  int32_t code;
  {
    zorim::QuietScope scope(quiet);
    code = zorimEval(interp, argv[1], 0, 0);
  }
  // Only an error or a stop runs the catch script. Ok, exit or any other code passes straight out,
  // and the catch script's own code is what try returns otherwise.
  if (code != ZORIM_ERROR && code != ZORIM_STOP) return code;
  zorim::QuietScope scope(quiet);
  return zorimEval(interp, argv[3], 0, 0);
}

int32_t zorimCommandCatch(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return zorimWrongArgCount(interp, argc, argv);
  const char* var = argc >= 3 ? argv[2] : nullptr;  // the third word names the variable, whatever it says
  // The variable is emptied first, so a script that succeeds with an empty result leaves it "".
  zorim::store_var(interp, var, "");
  const bool quiet = zorim::has_word(argc, argv, 2, "-quiet");
  // Only the global interpreter gets its global error variables reset; a child interpreter's trap
  // leaves them as they were.
  if (interp == _pglobal_interp) zorim::reset_error_vars(interp, "::");
  int32_t code;
  {
    zorim::QuietScope scope(quiet);
    code = zorimEval(interp, argv[1], 0, 0);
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
  // The script's code becomes the result and catch itself always succeeds, so a failure never
  // propagates past it.
  zorim::set_result_int(interp, code);
  return ZORIM_OK;
}

int32_t zorimCommandError(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) return zorimWrongArgCount(interp, argc, argv);
  // The error variables are always set in the global interpreter, whichever interpreter raised the
  // error; with no global interpreter only the result is set.
  if (zorimInterpreter* main = _pglobal_interp) {
    set_var(main, "::errorMsg", argv[1], -1);
    if (argc > 2) set_var(main, "::errorInfo", argv[2], -1);
    if (argc > 3) set_var(main, "::errorCode", argv[3], -1);
    if (argc > 4) set_var(main, "::errorLine", argv[4], -1);
  }
  zorim::set_result_copy(interp, argv[1]);
  // A code word that is no number ("ENOENT") still fails: reading it as 0 would mean success.
  if (argc > 3 && is_integer_text(argv[3])) return dec_to_int32(argv[3], nullptr);
  return ZORIM_ERROR;
}

int32_t zorimCommandDie(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // `die -code 7` gives no message: the option is not taken for one.
  int32_t first_option = 1;
  // `die bye -code 3` prints "bye" and sets the result to "3". A lone `die -code` has no word
  // after the option, so "-code" itself is printed.
  if (argc >= 2 && !(argc >= 3 && stricmp_ascii(argv[1], "-code") == 0)) {
    std::string message = argv[1];
    zorimUnescape(message.data());
    std::fputs(message.c_str(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
    first_option = 2;
  }
  // Every "-code" followed by a word sets the result, so the last one wins.
  for (int32_t i = first_option; i + 1 < argc; ++i)
    if (stricmp_ascii(argv[i], "-code") == 0) zorim::set_result_copy(interp, argv[i + 1]);
  console_reset_colour();
  return ZORIM_EXIT;
}

int32_t zorimCommandStop(zorimInterpreter*, int32_t, char**, void*) { return ZORIM_STOP; }

int32_t zorimCommandExit(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc >= 2) zorim::set_result_copy(interp, argv[1]);
  return ZORIM_EXIT;
}

// Comparison ignores case. halt turns single stepping on only while the breakpoint switch is set;
// resume always turns it off.
int32_t zorimCommandHalt(zorimInterpreter*, int32_t, char** argv, void*) {
  auto& sw = zorim::switches();
  if (stricmp_ascii(argv[0], "resume") == 0) sw.single_step = 0;
  else if (sw.breakpoint) sw.single_step = 1;
  return ZORIM_OK;
}

int32_t zorimCommandCmdCount(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  if (argc < 2) {
    zorim::set_result_int(interp, interp->commands_run);
    return ZORIM_OK;
  }
  // "-reset" anywhere after the command word resets the count, even where it would otherwise be
  // the script.
  if (zorim::has_word(argc, argv, 1, "-reset")) {
    interp->commands_run = 0;
    zorim::set_result_copy(interp, "0");
    return ZORIM_OK;
  }
  const char* var = argc >= 3 ? argv[2] : nullptr;
  zorim::store_var(interp, var, "");
  zorim::reset_error_vars(interp, "::");
  const uint32_t before = interp->commands_run;
  const int32_t code = zorimEval(interp, argv[1], 0, 0);
  // Unsigned subtraction keeps the difference right even if the counter wraps during the script.
  const uint32_t ran = interp->commands_run - before;
  if (code != ZORIM_OK) {
    // An existing ::errorMsg is stored even when empty; only its absence gives the built text,
    // such as "cmdcount: Exception (Code 3)" for code 3.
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
  // The result is the number of commands the script ran, whatever its code, and cmdcount itself
  // succeeds.
  zorim::set_result_int(interp, ran);
  return ZORIM_OK;
}

}  // extern "C"
