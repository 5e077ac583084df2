// Processes: the core of `exec` and `@` (the words joined into one command line and run through
// the system shell with this process's standard streams; the result is the command's exit status),
// which autoexec also runs for a command word that names no command.
#include "commands/system/processes.h"

#include "interp/command_kit.h"
#include "interp/eval.h"
#include "interp/list_text.h"
#include "interp/report.h"
#include "interp/switches.h"
#include "platform/process.h"
#include "support/console.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" int32_t zorimCommandExec(zorimInterpreter* interp, int32_t argc, char** argv, void* /*privdata*/) {
  if (argc < 1 || !argv || !argv[0]) return zorimWrongArgCount(interp, argc, argv);
  if (strcasecmp(argv[0], "exec") == 0 && argc < 2) return zorimWrongArgCount(interp, argc, argv);
  // Under `exec` the words after the name are the command; under any other name (`@`, or a
  // command word that names no command) the name is the command's first word.
  int32_t first = strcasecmp(argv[0], "exec") == 0 ? 1 : 0;
  std::string line;
  for (int32_t i = first; i < argc; ++i) {
    if (i > first) line += ' ';
    if (argv[i]) line += argv[i];
  }
  std::vector<char> text(line.begin(), line.end());
  text.push_back(0);
  if (zorim::switches().escape) zorimUnescape(text.data());
  // Whatever this process wrote so far comes before the child's output.
  console_flush();
  std::fflush(stdout);
  std::fflush(stderr);
  long status = zplat::run_shell_command(text.data());
  console_invalidate();
  if (status < 0) {
    zorimSetResult(interp, "", 0);
    return ZORIM_ERROR;
  }
  char number[24];
  std::snprintf(number, sizeof number, "%li", status);
  zorimSetResult(interp, number, 0);
  return ZORIM_OK;
}

namespace zorim {

void register_process_commands(CommandBatch&) { core_hooks().exec = zorimCommandExec; }

}  // namespace zorim
