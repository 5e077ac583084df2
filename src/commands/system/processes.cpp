// Processes and waiting: shell lines (`exec`, `@`, autoexec, `shell`), programs started from
// their words with captured output (`spawn`), the waits (`sleep`, `after`, `vwait`, `doevents`)
// and the process and thread ids.
#include "commands/system/processes.h"

#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/list_text.h"
#include "interp/commands/operators.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "interp/value_store.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "support/console.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using zorim::Case;
using zorim::Words;

namespace {

constexpr int kTitleSize = 1024;
constexpr int64_t kPollMillis = 10;

// A started child owns the terminal until it ends: whatever this process wrote comes first, our
// title is set again after and the console's picture of the screen is dropped.
class ChildTerminal {
 public:
  explicit ChildTerminal(const char* child_title = nullptr) {
    zplat::reap_finished();
    console_flush();
    std::fflush(stdout);
    std::fflush(stderr);
    saved_ = console_get_title(title_, kTitleSize) > 0;
    if (child_title) console_set_title(child_title);
  }
  ~ChildTerminal() {
    console_invalidate();
    if (saved_) console_set_title(title_);
  }
  ChildTerminal(const ChildTerminal&) = delete;
  ChildTerminal& operator=(const ChildTerminal&) = delete;

 private:
  char title_[kTitleSize + 1] = {};
  bool saved_ = false;
};

// A word as the command reads it: unescaped while `escape` is on.
std::string unescaped(const char* word) {
  std::string text = word ? word : "";
  if (zorim::switches().escape) {
    zorimUnescape(text.data());
    text.resize(std::strlen(text.c_str()));
  }
  return text;
}

std::string joined(int32_t argc, char** argv, int32_t first) {
  std::string line;
  for (int32_t i = first; i < argc; ++i) {
    if (i > first) line += ' ';
    if (argv[i]) line += argv[i];
  }
  return line;
}

// Hands a heap text to the result without copying it (a spawn's output may be large).
void adopt_result(zorimInterpreter* interp, char* text, size_t length) {
  std::free(*zorim::result_field(interp));  // a lent result stays with its variable
  interp->result = text;
  interp->result_length = length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

// The output of a captured child read to its end; with `echo` each block is also written to our
// standard output as it comes (a failed write ends the reading). Text past a NUL is dropped.
std::string read_output(int fd, bool echo) {
  std::string out;
  std::vector<char> block(64 * 1024);
  for (;;) {
    long got = zplat::read_pipe(fd, block.data(), block.size());
    if (got <= 0) break;
    out.append(block.data(), static_cast<size_t>(got));
    if (echo && (std::fwrite(block.data(), 1, static_cast<size_t>(got), stdout) != static_cast<size_t>(got) ||
                 std::fflush(stdout) != 0))
      break;
  }
  size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}

// The way back, told once a bare interactive shell has started.
void tell_way_back() {
  console_printf("Type EXIT to exit the shell and return to %s%s%s", "Zorim", zorim::line_end(), zorim::line_end());
  console_flush();
}

// shell ?command ...?
int32_t zorimCommandShell(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  // Under another name (autoexec) the name itself is the first word of the line.
  int32_t first = strcasecmp(zorim::operation_word(argv[0]), "shell") == 0 ? 1 : 0;
  std::string line = joined(argc, argv, first);
  const bool bare = first >= argc;
  long status;
  {
    ChildTerminal terminal("Command Shell");
    status = zplat::run_interactive_shell(bare ? nullptr : line.c_str(), bare ? tell_way_back : nullptr);
  }
  if (status < 0) {
    zorimSetResult(interp, "", 0);
    return ZORIM_ERROR;
  }
  zorimSetResult(interp, "0", 0);
  return ZORIM_OK;
}

// spawn varName|- ?-echo? ?-nowait? command ?word ...?
int32_t zorimCommandSpawn(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  bool echo = false, nowait = false;
  int32_t at = 2;
  for (; at < argc && at <= 3; ++at) {
    if (w.is(at, "-echo", Case::Any)) echo = true;
    else if (w.is(at, "-nowait", Case::Any)) nowait = true;
    else break;
  }
  if (at >= argc) return w.wrong_count();

  std::vector<std::string> words;
  std::string line;
  for (int32_t i = at; i < argc; ++i) {
    words.push_back(unescaped(argv[i]));
    const std::string& word = words.back();
    if (i > at) line += ' ';
    line += word.find(' ') != std::string::npos ? '"' + word + '"' : word;
  }
  const char* into = w[1];
  bool to_result = into[0] == '-';

  std::string out;
  {
    ChildTerminal terminal;
    int fd = -1;
    long pid = nowait ? zplat::spawn_detached(words) : zplat::spawn_captured(words, &fd);
    if (pid < 0) {
      const auto& sw = zorim::switches();
      if (sw.verbose || sw.debug) {
        console_printf("%s: Error creating child process for:\n'%s'\r\nCommand:'%s'\r\n", w.name(), words[0].c_str(),
                       line.c_str());
        console_printf("%s: Try prefixing the command with: sh -c\r\n", w.name());
      }
      zorimSetResult(interp, "", 0);
      return ZORIM_ERROR;
    }
    if (!nowait) {
      out = read_output(fd, echo);
      zplat::close_pipe(fd);
    }
    // Its exit code is never read; it is reaped once it has ended.
    zplat::reap_later(pid);
  }

  if (out.empty()) {
    zorimSetResult(interp, "", 0);
    return to_result ? ZORIM_OK : set_var(interp, into, "", -1);
  }
  char* escaped = zorimEscapeText(out.c_str());
  std::string().swap(out);
  if (!escaped) return w.fail("%s: Out of memory\r\n", w.name());
  size_t length = std::strlen(escaped);
  if (to_result) {
    adopt_result(interp, escaped, length);
    return ZORIM_OK;
  }
  int code = set_var(interp, into, escaped, -1);
  std::free(escaped);
  zorim::set_result_int(interp, static_cast<int64_t>(length));
  return code;
}

// sleep milliseconds
int32_t zorimCommandSleep(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zplat::reap_finished();
  if (!w.exactly(2)) return w.wrong_count();
  int64_t millis = w.int64_or(1, 0);
  console_flush();
  zplat::sleep_millis(millis < 0 ? 0 : millis);
  zorimSetResult(interp, "1", 0);
  return ZORIM_OK;
}

// after milliseconds script ?word ...?
int32_t zorimCommandAfter(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  if (!w.at_least(3)) return w.wrong_count();
  int64_t millis = w.int64_or(1, 0);
  char* script = zorim::join_list_words(argv + 2, argc - 2, zorim::WordReader::Script);
  if (!script) return w.fail("%s: Out of memory\r\n", w.name());
  std::string text(script);
  std::free(script);
  console_flush();
  zplat::sleep_millis(millis < 0 ? 0 : millis);
  return zorimEval(interp, text.c_str(), 0, 0);
}

bool written(zorimInterpreter* interp, const char* name) {
  const zorimVar* var = zorimGetVar(interp, name, -1);
  return var && var->changed;
}

// vwait varName ?timeout?
int32_t zorimCommandVWait(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zplat::reap_finished();
  if (!w.at_least(2)) return w.wrong_count();
  // No window messages arrive here, so no other evaluation can write the variable meanwhile; the
  // wait still runs its course. A negative time-out never ends.
  int64_t timeout = w.int64_or(2, 0);
  int64_t start = zplat::monotonic_millis();
  console_flush();
  while (!written(interp, w[1])) {
    zplat::sleep_millis(kPollMillis);
    if (timeout > 0 && zplat::monotonic_millis() - start > timeout) break;
  }
  zorimSetResult(interp, "1", 0);
  return ZORIM_OK;
}

// doevents ?count? ?-sleep?
int32_t zorimCommandDoEvents(zorimInterpreter* interp, int32_t argc, char** argv, void*) {
  Words w(interp, argc, argv);
  zplat::reap_finished();
  int64_t passes = w.int64_or(1, 1);
  bool sleep = w.find("-sleep", Case::Exact, 2) != 0;
  // There are no window messages to dispatch: a pass is its sleep alone.
  if (sleep && passes > 0) {
    console_flush();
    for (int64_t i = 0; i < passes; ++i) zplat::sleep_millis(kPollMillis);
  }
  return ZORIM_OK;
}

// pid tid
int32_t zorimCommandPid(zorimInterpreter* interp, int32_t, char** argv, void*) {
  zplat::reap_finished();
  bool process = std::strcmp(zorim::operation_word(argv[0]), "pid") == 0;
  char number[24];
  std::snprintf(number, sizeof number, "%lu",
                static_cast<unsigned long>(process ? zplat::process_id() : zplat::thread_id()));
  zorimSetResult(interp, number, 0);
  return ZORIM_OK;
}

constexpr zorim::CommandEntry kProcessCommands[] = {
    {"exec", zorimCommandExec},
    {"@", zorimCommandExec},
    {"shell", zorimCommandShell},
    {"spawn", zorimCommandSpawn},
    {"sleep", zorimCommandSleep},
    {"after", zorimCommandAfter},
    {"vwait", zorimCommandVWait},
    {"doevents", zorimCommandDoEvents},
    {"pid", zorimCommandPid},
    {"tid", zorimCommandPid},
};

}  // namespace

// exec @ word ?word ...?
int32_t zorimCommandExec(zorimInterpreter* interp, int32_t argc, char** argv, void* /*privdata*/) {
  if (argc < 1 || !argv || !argv[0]) return zorimWrongArgCount(interp, argc, argv);
  // Under `exec` and `@` the words after the name are the line; under any other name (a command
  // word that names no command, run by autoexec) the name is the line's first word.
  const char* name = zorim::operation_word(argv[0]);
  int32_t first = strcasecmp(name, "exec") == 0 || std::strcmp(name, "@") == 0 ? 1 : 0;
  if (argc <= first) return zorimWrongArgCount(interp, argc, argv);
  std::string line = unescaped(joined(argc, argv, first).c_str());
  long status;
  {
    ChildTerminal terminal;
    status = zplat::run_shell_command(line.c_str());
  }
  if (status < 0) {
    zorimSetResult(interp, "", 0);
    return ZORIM_ERROR;
  }
  zorim::set_result_int(interp, status);
  return ZORIM_OK;
}

namespace zorim {

void register_process_commands(CommandBatch& batch) {
  batch.add(kProcessCommands);
  core_hooks().exec = zorimCommandExec;
}

}  // namespace zorim
