// demohost: the embedding example. It sources the script files named on its command line, or runs
// its own script, which writes a CGI page of Fibonacci numbers with the zorim_bignum plug-in. It
// shows what the other hosts leave out: console control, a clean-up at exit, an `at_exit` hook
// whose code becomes the exit code, and a console writer of its own (`Writes`).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "hosts/common/host_common.h"
#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/preprocessor.h"
#include "interp/report.h"
#include "interp/startup.h"
#include "interp/zorim.h"
#include "platform/clock.h"
#include "platform/console_signals.h"
#include "support/console.h"
#include "support/console_writer.h"
#include "support/heapstr.h"

extern const char zorim_script_demohost[];
extern const char zorim_script_demohost_page[];

namespace {

// The message install_ctrl_handler keeps for ctrl_handler (at most 256 characters).
char g_ctrl_message[257];

}  // namespace

// The code of the script's `at_exit` command (a procedure runs as one), else 1.
int run_at_exit(zorimInterpreter* interp) {
  if (!interp) return 1;
  try {
    zorimCmd* command = zorimGetCommand(interp, "at_exit");
    if (!command || !command->handler) return 1;
    int32_t code = zorim::call_handler(interp, command->handler, zorim::WordVector{"at_exit"}, command->privdata);
    // A `return` counts as a normal end, as for every caller of a procedure.
    return code == ZORIM_RETURN ? ZORIM_OK : code;
  } catch (const std::exception& e) {
    zorimReportException("at_exit", e.what());
  } catch (...) {
    zorimReportException("at_exit", "unknown exception");
  }
  return 1;
}

static int source_word(zorimInterpreter* interp, const char* word) {
  zorimCmd* source = zorimGetCommand(interp, "source");
  if (!source || !source->handler) {
    zorimReportError(interp, "source: Command not available\r\n");
    return ZORIM_ERROR;
  }
  return zorim::call_handler(interp, source->handler, zorim::WordVector{"source", word}, source->privdata);
}

// Console events: Ctrl+C is kept from the process; Ctrl+Break, close and shut-down end it.
bool ctrl_handler(zplat::ConsoleEvent event) {
  switch (event) {
    case zplat::ConsoleEvent::ctrl_c: {
      ConsoleGuard guard;  // the interpreter's thread may be writing
      if (g_ctrl_message[0]) console_printf("%s", g_ctrl_message);
      return true;
    }
    case zplat::ConsoleEvent::ctrl_break: {
      ConsoleGuard guard;  // the colour reset and the message go in one piece
      console_reset_colour();
      console_printf("%s", g_ctrl_message[0] ? g_ctrl_message : "Ctrl+Break\n");
      console_flush();
      return false;
    }
    case zplat::ConsoleEvent::close:
    case zplat::ConsoleEvent::shutdown:
      zplat::sleep_millis(2000);
      return false;
  }
  return false;
}

int install_ctrl_handler(const char* message) {
  std::snprintf(g_ctrl_message, sizeof g_ctrl_message, "%s", message ? message : "");
  return zplat::console_signals_start(ctrl_handler) ? -1 : 0;
}

// Registered with the runtime's exit handlers: no IP helper library or socket library needs
// releasing here, so only the colours are reset.
void exit_cleanup() { console_reset_colour(); }

int main(int argc, char** argv) {
  // Console control first: the signals are blocked before any other thread exists.
  install_ctrl_handler(nullptr);
  static zorimInterpreter interp{};
  zorimInitInterp(&interp);
  console_open(0);
  zorimRegisterCoreCommands(&interp, 0, ZORIM_COMMANDS_OLDER_DEMOHOST);

  std::vector<char*> list{argv[0], const_cast<char*>("{}")};
  for (int i = 1; i < argc; ++i) list.push_back(argv[i]);
  zorimSetPredefinedVars(&interp, static_cast<int>(list.size()), list.data());
  std::snprintf(zorimScriptPath, sizeof zorimScriptPath, "%s", "internal.tcl");
  std::atexit(exit_cleanup);
  zorim_host::seed_random();

  std::string version = zorim_host::version_line("demohost", "1.03");
  const char* help[] = {
      version.c_str(),
      "",
      " Example embedded Zorim Tcl script",
      " Command-line arguments are transferred",
      " Note: $argv(1) and [info script] will be empty \"{}\"",
      "",
      " Syntax: demohost ?scriptname ?args...??",
      "",
      " Command line switches",
      " ---------------------",
      " /ECHO      Echo script to the console",
      "",
      " Free to use, copy and change; given as it is, without any warranty",
      "",
      " Sources, documentation and updates come with the Zorim project",
      "",
  };
  zorim_host::HostWords words{"demohost", const_cast<char**>(help), static_cast<int>(std::size(help)), 10};
  bool echo = zorim_host::check_words(argc, argv, words);

  std::string script = std::string(zorim_script_demohost) + zorim_script_demohost_page;
  if (echo) {
    console_printf("%s\r\n", script.c_str());
    console_flush();
    return 0;
  }
  int code = 0;
  if (argc > 1) {
    // Each word goes to the `source` handler as one word: never pasted into script text, never
    // handed to the shell (autoexec) when no `source` exists.
    for (int i = 1; i < argc; ++i) {
      code = source_word(&interp, argv[i]);
      if (code != ZORIM_OK) code = run_at_exit(&interp);
    }
  } else {
    char* text = nullptr;
    strappend(&text, script.c_str(), 0);
    if (text) {
      zorimPreprocess(&text, "", 1, 1);
      code = zorimEval(&interp, text, 0, 0);
      if (code != ZORIM_ERROR) code = run_at_exit(&interp);
      std::free(text);
    }
  }
  console_flush();
  std::fflush(stdout);
  return code;
}
