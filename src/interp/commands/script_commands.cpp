// Script commands: eval and @> on text in hand; source, load and run on script files; interp for a
// child interpreter; cli and prompt for the interactive command line; result for the code of the
// last command substitution.
#include "interp/commands/script_commands.h"

#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/command_line.h"
#include "interp/commands/var_management.h"
#include "interp/core_hooks.h"
#include "interp/eval.h"
#include "interp/eval_internal.h"
#include "interp/list_text.h"
#include "interp/messages.h"
#include "interp/preprocessor.h"
#include "interp/startup.h"
#include "interp/switches.h"
#include "support/console.h"
#include "support/files.h"
#include "support/numtext.h"
#include "support/strsearch.h"
#include "platform/heap_block.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Heap text of the program `load` kept; `run` evaluates a copy of it, and free_loaded_program
// frees it and clears the flag below together.
char* zorimLoadedProgram = nullptr;
int16_t zorimProgramLoaded = 0;

namespace {

// Releases held texts with std::free, which matches the calloc'd, read and substituted buffers
// these handlers take ownership of.
struct FreeText {
  void operator()(char* p) const { std::free(p); }
};
using OwnedText = std::unique_ptr<char, FreeText>;

// Puts a switch back to its kept value on every way out.
class KeepSwitch {
 public:
  // The value is taken once here; restore() may run early (source puts the preprocessor switch
  // back before evaluating), and the destructor writes the same kept value again.
  explicit KeepSwitch(int16_t& sw) : sw_(sw), kept_(sw) {}
  ~KeepSwitch() { restore(); }
  void restore() { sw_ = kept_; }
  KeepSwitch(const KeepSwitch&) = delete;
  KeepSwitch& operator=(const KeepSwitch&) = delete;

 private:
  int16_t& sw_;
  int16_t kept_;
};

void free_loaded_program() {
  std::free(zorimLoadedProgram);
  zorimLoadedProgram = nullptr;
  zorimProgramLoaded = 0;
}

// A path that does not fit, terminator included, leaves the stored path empty rather than cut
// short.
void store_script_path(const char* path) {
  const size_t n = std::strlen(path);
  if (n >= sizeof zorimScriptPath) {
    zorimScriptPath[0] = 0;
    return;
  }
  std::memcpy(zorimScriptPath, path, n + 1);
}

// The file's whole text as a heap string, with its length; null when it cannot be read. An empty
// regular file gives an empty heap string.
char* read_whole_file(const char* path, int64_t& length) {
  // Reset first so a refused path reports length 0.
  length = 0;
  if (std::strlen(path) > ZORIM_MAX_PATH || is_directory(path)) return nullptr;
  char* text = nullptr;
  length = read_file(path, &text, 0, "rb", 0);
  // A length of 0 is either an empty file or a failed read; the file checks below tell the two
  // apart.
  if (length > 0) return text;
  std::free(text);
  if (file_exists(path) && file_size64(path) == 0) return static_cast<char*>(std::calloc(1, 1));
  return nullptr;
}

// Only a dot after the last '/' or '\' counts: "dir.v/demo" has none, so load makes it
// "dir.v/demo.tcl", while "a/b.txt" and "a/.rc" keep their names.
bool has_extension(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return path.find('.', slash == std::string_view::npos ? 0 : slash + 1) != std::string_view::npos;
}

// "1,234,567": the length with thousands separators.
std::string grouped(int64_t n) {
  // 1234567 gives "1234567", grouped in threes into "1,234,567"; if group_digits gives null, the
  // plain digits are returned.
  const std::string digits = std::to_string(n);
  char buffer[256];
  const char* text = group_digits(digits.c_str(), buffer, 0, ',', 3, 0);
  return text ? text : digits;
}

// Writes a const variable of the current frame (its flag cleared for the write).
int set_const_var(zorimInterpreter* interp, const char* name, const char* value) {
  // The const flag is set again whatever set_var returns, so a failed write still leaves the
  // variable const.
  zorimVarConstOff(interp, name);
  const int code = set_var(interp, name, value, -1);
  zorimVarConstOn(interp, name);
  return code;
}

// The const flag goes first so the forced unset can remove the whole array.
void remove_argv(zorimInterpreter* interp) {
  zorimVarConstOff(interp, "argv");
  zorimForceUnsetVar(interp, "argv");
}

// argv(first), argv(first+1), ... from the words, escaped; argv(0) is written as it comes when
// `first_raw` (run's file name), else escaped like the rest.
void write_argv(zorimInterpreter* interp, int32_t count, char** words, bool first_raw) {
  // With words {"f.tcl", "a b"} and first_raw, argv(0) is "f.tcl" as written and argv(1) the
  // escaped "a b"; a null from zorimEscapeText falls back to the raw word.
  for (int32_t i = 0; i < count; ++i) {
    OwnedText escaped(i == 0 && first_raw ? nullptr : zorimEscapeText(words[i]));
    const char* value = escaped ? escaped.get() : words[i];
    zorimArraySet(interp, "argv", std::to_string(i).c_str(), value, 0, 1, 1);
  }
  // The no-case and const flags are set only after every element is written.
  zorimVarNocaseOn(interp, "argv");
  zorimVarConstOn(interp, "argv");
}

// The caller's argc and argv(0..argc-1), kept across a sourced file.
struct SavedArguments {
  int64_t count = 0;
  std::vector<std::string> values;

  // A missing or empty argc leaves count 0, and restore() then does nothing; a negative argc is
  // clamped to 0.
  explicit SavedArguments(zorimInterpreter* interp) {
    zorimVar* argc = zorimGetVar(interp, "argc", -1);
    if (!argc || !argc->val || !*argc->val) return;
    count = std::max<int64_t>(0, std::strtoll(argc->val, nullptr, 10));
    zorimVar* argv = zorimGetVar(interp, "argv", -1);
    // When argv is no array, count is kept but no values are read, so restore() sets argc and
    // writes no elements.
    if (!argv || argv->type != ZORIM_VAR_ARRAY) return;
    // A count past the array's elements reads the missing ones as "".
    for (int64_t i = 0; i < count; ++i) {
      char* element = nullptr;
      const bool found = zorimArrayGet(interp, "argv", std::to_string(i).c_str(), &element, 1) && element;
      values.emplace_back(found ? element : "");
    }
  }

  // With count 0 the sourced file's own argc and argv are left in place.
  void restore(zorimInterpreter* interp) const {
    if (count <= 0) return;
    set_const_var(interp, "argc", std::to_string(count).c_str());
    remove_argv(interp);
    for (size_t i = 0; i < values.size(); ++i) {
      zorimArraySet(interp, "argv", std::to_string(i).c_str(), values[i].c_str(), 0, 1, 1);
    }
    zorimVarNocaseOn(interp, "argv");
    zorimVarConstOn(interp, "argv");
  }
};

}  // namespace

// eval arg ?arg ...?
int32_t zorimCommandEval(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // One word that is no braced group is the script as it stands.
  if (argc == 2 && argv[1][0] != '{') return zorim::eval_word(interp, argv, 1);
  std::string text;
  for (int32_t i = 1; i < argc; ++i) {
    std::string_view piece = argv[i];
    if (!piece.empty() && piece[0] == '{') {
      // Only what the matching brace encloses; nothing without a match.
      const int close = match_bracket_or_zero(argv[i], '{', '}');
      piece = close > 1 ? piece.substr(1, static_cast<size_t>(close) - 2) : std::string_view();
    }
    // Braced groups that enclose nothing, and empty words, add nothing; the rest are joined with
    // single spaces, so "eval {a b} c" runs "a b c".
    if (piece.empty()) continue;
    if (!text.empty()) text += ' ';
    text += piece;
  }
  // When every piece is empty nothing is evaluated and the result is the empty string.
  if (text.empty()) {
    zorimSetResult(interp, "", 0);
    return ZORIM_OK;
  }
  return zorim::eval_held_text(interp, text.data(), text.size());
}

namespace {

// @> text
int32_t zorimCommandAtEval(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  // The word is substituted first; a null from zorimSubstTemplate is treated as an empty script.
  OwnedText text(zorimSubstTemplate(interp, argv[1], 0, 1, 1));
  const char* script = text ? text.get() : "";
  // The result is preset to the substituted text, or "{}" when it is empty, before evaluation,
  // which may replace it.
  zorim::set_result_copy(interp, *script ? script : "{}");
  return zorimEval(interp, script, 0, 0);
}

}  // namespace

// source file ?arg ...?
static int32_t zorimCommandSource(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  Words w(interp, argc, argv);
  if (!w.at_least(2)) return w.wrong_count();
  Switches& sw = switches();
  // The preprocessor switch is forced on while the file is read and prepared; KeepSwitch puts it
  // back on every return.
  KeepSwitch keep_preprocessor(sw.preprocessor);
  sw.preprocessor = 1;
  const char* file = argv[1];
  // Existence is checked before reading, so a missing file gets the not-found message and an
  // unreadable one the read error.
  if (std::strlen(file) > ZORIM_MAX_PATH || !file_exists(file)) return w.fail("%s: File '%s' not found\r\n", w.name(), file);
  int64_t length = 0;
  OwnedText text(read_whole_file(file, length));
  if (!text) return w.fail("eval: Error reading file '%s'\r\n", file);
  // Unlike the preprocessor switch, escape is not kept: it stays 1 after source returns.
  sw.escape = 1;
  // An empty file returns an empty result before the script path, argc or argv are touched.
  if (length == 0) {
    zorimSetResult(interp, "", 0);
    return ZORIM_OK;
  }
  char full[ZORIM_MAX_PATH + 1];
  // The full path is stored when full_path succeeds and gives text; otherwise the name as given.
  store_script_path(full_path(file, full) && *full ? full : file);
  // Ownership is lent to the preprocessor, which may replace the buffer through the pointer, then
  // taken back.
  char* raw = text.release();
  const int preprocessed = zorimPreprocess(&raw, "source", 1, 0);
  text.reset(raw);
  // Other refusals leave the text to run; nothing of a file whose comment never ends does.
  if (preprocessed == -11) return w.fail(msg::kPreprocessingFailed, w.name(), "Error", file);
  // Only a positive preprocessor result leads to the numeric-literal rewrite.
  if (preprocessed > 0) {
    raw = text.release();
    zorimRewriteNumericLiterals(&raw);
    text.reset(raw);
  }

  // The caller's arguments are saved before argv is rebuilt from the words after "source": "source
  // f.tcl x y" gives argv(0)=f.tcl, argv(1)=x, argv(2)=y and argc 3, all escaped.
  const SavedArguments saved(interp);
  remove_argv(interp);
  write_argv(interp, argc - 1, argv + 1, false);
  set_const_var(interp, "argc", std::to_string(argc - 1).c_str());
  // Put back before evaluation, so commands inside the file see the caller's preprocessor setting.
  keep_preprocessor.restore();
  const int code = zorimEval(interp, text ? text.get() : "", 0, 0);
  // The file's result and substitution code are copied here so they are what the caller sees after
  // the arguments are restored.
  const std::string result = interp->result ? interp->result : "";
  const int32_t subst_code = interp->last_subst_code;
  saved.restore(interp);
  interp->last_subst_code = subst_code;
  set_result_copy(interp, result);
  // A return at the file's top level ends only the file and reaches the caller as OK.
  return code == ZORIM_RETURN ? ZORIM_OK : code;
}

// load ?file? ?-quiet? ?var?
// load -clear
static int32_t zorimCommandLoad(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  Words w(interp, argc, argv);
  if (zorimScriptRunning) return w.fail("%s: Command is only available from the CLI\r\n", w.name());
  // With no words, load only reports what is loaded, with its size grouped in thousands.
  if (argc < 2) {
    if (zorimProgramLoaded && zorimLoadedProgram) {
      const int64_t n = static_cast<int64_t>(std::strlen(zorimLoadedProgram));
      console_printf("%s - %s byte(s)\r\n", zorimScriptPath, grouped(n).c_str());
    } else {
      console_printf("No script loaded\r\n");
    }
    return ZORIM_OK;
  }
  // The stored path is cleared before anything else, including for -clear.
  zorimScriptPath[0] = 0;
  if (w.is(1, "-clear", Case::Any)) {
    free_loaded_program();
    return ZORIM_OK;
  }
  bool quiet = false;
  const char* var_name = nullptr;
  // From word 2 on, -quiet sets quiet and the first word not starting with '-' names the variable;
  // other dash words, like the "-clear" run passes, are ignored.
  for (int32_t i = 2; i < argc; ++i) {
    if (w.is(i, "-quiet", Case::Any)) quiet = true;
    else if (!var_name && argv[i][0] != '-') var_name = argv[i];
  }
  std::string path = argv[1];
  if (!has_extension(path)) path += ".tcl";
  // The held program is freed before reading, so a failed load leaves nothing loaded.
  free_loaded_program();
  int64_t length = 0;
  char* text = read_whole_file(path.c_str(), length);
  if (!text) return w.fail("%s: Error reading source file '%s'\r\n", w.name(), argv[1]);
  store_script_path(path.c_str());
  Switches& sw = switches();
  KeepSwitch keep_escape(sw.escape);
  KeepSwitch keep_preprocessor(sw.preprocessor);
  sw.escape = 1;
  // ndebug is set to 0 and not kept, unlike escape and the preprocessor switch.
  sw.ndebug = 0;
  if (sw.preprocessor) {
    const int r = zorimPreprocess(&text, "load", 1, 0);
    // A negative result other than -12 abandons the load and clears the path again; -8 gets its
    // own empty-file message.
    if (r < 0 && r != -12) {
      std::free(text);
      zorimScriptPath[0] = 0;
      console_reset_colour();
      if (r == -8) return w.fail("%s: %s File '%s' is empty\r\n", w.name(), "Error", argv[1]);
      return w.fail(msg::kPreprocessingFailed, w.name(), "Error", argv[1]);
    }
    if (text) zorimRewriteNumericLiterals(&text);
  }
  // The preprocessor may leave no text; it becomes an empty heap string.
  if (!text) text = static_cast<char*>(std::calloc(1, 1));
  if (!text) return w.fail(msg::kUnexpectedError, w.name());
  size_t n = std::strlen(text);
  while (n > 0 && std::strchr("\r\n\t ", text[n - 1])) text[--n] = 0;
  if (!quiet) console_printf("Loaded %s OK %s byte(s)\r\n", zorimScriptPath, grouped(static_cast<int64_t>(n)).c_str());
  // With a variable name the text goes into that variable and nothing stays loaded, since the held
  // program was freed above.
  if (var_name) {
    const int code = set_var(interp, var_name, text, -1);
    std::free(text);
    return code;
  }
  // Ownership of the text passes to the held program.
  zorimLoadedProgram = text;
  zorimProgramLoaded = 1;
  zorimSetConsoleTitle(zorimScriptPath);
  return ZORIM_OK;
}

namespace {

// run ?file? ?arg ...?
int32_t zorimCommandRun(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  Words w(interp, argc, argv);
  if (zorimScriptRunning) return w.fail("%s: A script is running. [run] is blocked. [run] is a CLI command\r\n", w.name());
  if (argc >= 2) {
    free_loaded_program();
    // With a file word, the file is loaded quietly first; any failure ends run with a fixed
    // message.
    if (call_handler(interp, zorimCommandLoad, WordVector{"load", argv[1], "-quiet", "-clear"}) != ZORIM_OK) {
      set_result_copy(interp, "run: load program failed");
      return ZORIM_ERROR;
    }
  }
  // The running flag is set before the checks; ClearFlag resets it on every return, including the
  // no-script error below.
  zorimScriptRunning = 1;
  struct ClearFlag {
    ~ClearFlag() { zorimScriptRunning = 0; }
  } clear_flag;
  if (!zorimProgramLoaded || !zorimLoadedProgram || !*zorimLoadedProgram) {
    console_printf("No script loaded\r\n");
    return ZORIM_ERROR;
  }
  // The store outlives every frame but not a program run; it lives in a family above the core.
  if (zorimCmd* store = zorimGetCommand(interp, "store"))
    call_handler(interp, store->handler, WordVector{"store", "clear"}, store->privdata);
  // Before each run argv is emptied, argv0 is "" and argc 0; "run f.tcl a" then gives
  // argv(0)=f.tcl as written, argv(1)=a escaped, and argc 2.
  remove_argv(interp);
  set_const_var(interp, "argv0", "");
  set_const_var(interp, "argc", "0");
  if (argc >= 2) {
    write_argv(interp, argc - 1, argv + 1, true);
    set_const_var(interp, "argc", std::to_string(argc - 1).c_str());
  }
  // Variables are cleared after the arguments are written; a failure stops before the program
  // runs.
  const int cleared = call_handler(interp, zorimCommandClear, WordVector{"clear"});
  if (cleared != ZORIM_OK) {
    w.fail("%s: Failed to clear variable(s)\r\n", w.name());
    return cleared;
  }
  Switches& sw = switches();
  KeepSwitch keep_autoexec(sw.autoexec);
  KeepSwitch keep_escape(sw.escape);
  // For the run, autoexec is off and escape on; both are put back on return.
  sw.autoexec = 0;
  sw.escape = 1;
  // The error variables start from fixed values on every run.
  set_var(interp, "errorCode", "0", -1);
  set_var(interp, "errorInfo", "", -1);
  set_var(interp, "errorLine", "0", -1);
  set_var(interp, "errorMsg", "", -1);
  // The program is evaluated from a copy, not from the held buffer itself.
  const std::string program = zorimLoadedProgram;
  const int code = zorimEval(interp, program.c_str(), 0, 0);
  // Errors other than exit are printed; run itself returns OK whatever the program's code.
  if (code != ZORIM_OK && code != ZORIM_EXIT) console_printf("%s\r\n", interp->result ? interp->result : "");
  return ZORIM_OK;
}

// The numeric result of a command-line session as a code: 1 when it is not 0.
int32_t loop_code(int value) { return value != 0 ? ZORIM_ERROR : ZORIM_OK; }

// interp ?script? ?-var name ...?
int32_t zorimCommandInterp(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  Words w(interp, argc, argv);
  // Release frees the child and restores the global interpreter pointer on every return, including
  // failed setup.
  zorimInterpreter* const kept = _pglobal_interp;
  zorimInterpreter child{};
  struct Release {
    zorimInterpreter* child;
    zorimInterpreter* kept;
    ~Release() {
      zorimFreeInterp(child);
      _pglobal_interp = kept;
    }
  } release{&child, kept};
  // The heap is measured around initialising the child and registering its commands.
  const size_t heap_before = zplat::heap_bytes_in_use();
  if (zorimInitInterp(&child) != 0) return w.fail(msg::kUnexpectedError, w.name());
  register_same_commands(&child, switches().command_set);
  zorimSetPredefinedVars(&child, 0, nullptr);
  // A child is as heavy as many nested scripts: its weight counts against the nesting budget
  // while it lives, so children made within children end as nested scripts do. Registering every
  // command again costs far more work than the bytes it leaves, so the heap counts eight times.
  const size_t heap_after = zplat::heap_bytes_in_use();
  const size_t heap = heap_after > heap_before ? heap_after - heap_before : 0;
  // A child that took 10,000 bytes weighs 80,000, or kLeastChildWeight if that is larger; the
  // weight is held until the handler returns.
  const HeldBytes weight(std::max(heap * 8, kLeastChildWeight));
  // From word 2, each "-var name" copies that variable's value into the child; other words are
  // skipped, and a trailing "-var" without a name is ignored.
  for (int32_t i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-var") != 0) continue;
    const char* name = argv[++i];
    zorimVar* var = zorimGetVar(interp, name, -1);
    if (!var || !var->val) return w.fail(msg::kVariableNotFound, w.name(), name);
    if (set_var(&child, name, var->val, -1) != 0) return w.fail("%s: Failed to set variable '%s'\r\n", w.name(), name);
  }
  // Error, return, break and exit from the script hand the child's result to the caller and skip
  // the command loop, exit becoming OK; any other code goes on to the loop.
  if (argc >= 2) {
    const int code = zorimEval(&child, argv[1], 0, 0);
    if (code == ZORIM_ERROR || code == ZORIM_RETURN || code == ZORIM_BREAK || code == ZORIM_EXIT) {
      set_result_copy(interp, child.result ? child.result : "");
      return code == ZORIM_EXIT ? ZORIM_OK : code;
    }
  }
  return loop_code(zorimCommandLoop(&child, zorimHostText, zorimPromptTemplate));
}

// cli
int32_t zorimCommandCli(zorimInterpreter* interp, int32_t, char**, void*) {
  // Runs the interactive loop on the current interpreter itself, with the shared host text and
  // prompt template.
  return loop_code(zorimCommandLoop(interp, zorimHostText, zorimPromptTemplate));
}

// prompt ?template? ?-reset?
int32_t zorimCommandPrompt(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  zorim::Words w(interp, argc, argv);
  // -reset anywhere wins over a template word; either text is cut to fit the template buffer.
  if (w.find("-reset") != 0) {
    std::snprintf(zorimPromptTemplate, sizeof zorimPromptTemplate, "%s", ZORIM_PROMPT_TEMPLATE_DEFAULT);
  } else if (argc >= 2) {
    std::snprintf(zorimPromptTemplate, sizeof zorimPromptTemplate, "%s", argv[1]);
  }
  return ZORIM_OK;
}

// result ?-code?
int32_t zorimCommandResult(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  using namespace zorim;
  Words w(interp, argc, argv);
  // The code read here is the one kept from the last command substitution.
  const int32_t code = interp->last_subst_code;
  if (argc >= 2) {
    // Any second word but -code is refused; words after it are ignored.
    if (!w.is(1, "-code")) return w.fail(msg::kUnknownOption, w.name(), argv[1]);
    set_result_int(interp, code);
    return ZORIM_OK;
  }
  // Only codes 0 through 8 have names; others give an empty result and an error.
  if (code < 0 || code > 8) {
    zorimSetResult(interp, "", 0);
    return w.fail("%s: Unknown error code %li\r\n", w.name(), static_cast<long>(code));
  }
  set_result_copy(interp, zorimReturnCodeName(nullptr, code));
  return ZORIM_OK;
}

const zorim::CommandEntry kScriptCommands[] = {
    {"eval", zorimCommandEval},     {"@>", zorimCommandAtEval},         {"source", zorimCommandSource},
    {"load", zorimCommandLoad},     {"run", zorimCommandRun},           {"interp", zorimCommandInterp},
    {"cli", zorimCommandCli},       {"prompt", zorimCommandPrompt},     {"result", zorimCommandResult},
};

}  // namespace

// Adds every command of the table above to the batch.
void zorim::register_script_commands(CommandBatch& batch) { batch.add(kScriptCommands); }
