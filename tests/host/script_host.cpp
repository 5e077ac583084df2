// Test-only script host: runs one script file the way `run` prepares a script, on a thread with
// a large stack, and exits with the script's code. Autoexec stays off unless --autoexec is given;
// `--set older` registers the older command set (`--set demohost` demohost's); --config FILE names the configuration file that
// `option ... reset` and `autoexec` read. --pp runs the file as the daygap host does: preprocessed
// (a result of 0 or less exits with 1), literals rewritten, then evaluated, or with --echo printed.
// The words after the script file reach it through argv ({"zorimtest", host path, words...});
// --cli runs the interactive command line after the script and exits with its value.
// --http-time-limit SECONDS and --http-cap BYTES lower the HTTP client's limits.
#include "interp/command_line.h"
#include "interp/eval.h"
#include "interp/preprocessor.h"
#include "interp/startup.h"
#include "interp/switches.h"
#include "interp/zorim.h"
#include "platform/http_client.h"
#include "platform/thread_stack.h"
#include "support/console.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kScriptStack = 256u << 20;

struct Run {
  zorimInterpreter* interp;
  const char* script;
  int code;
  bool cli;
};

void run_script(void* p) {
  auto* run = static_cast<Run*>(p);
  run->code = zorimEval(run->interp, run->script, 0, 0);
  if (run->cli) run->code = zorimCommandLoop(run->interp, "", nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  bool autoexec = false, preprocess = false, echo = false, cli = false;
  std::vector<char*> words{const_cast<char*>("zorimtest"), argv[0]};
  int command_set = ZORIM_COMMANDS_CURRENT;
  const char* path = nullptr;
  const char* config = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (path)
      words.push_back(argv[i]);
    else if (std::strcmp(argv[i], "--autoexec") == 0)
      autoexec = true;
    else if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc)
      config = argv[++i];
    else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc && std::strcmp(argv[i + 1], "older") == 0 && ++i)
      command_set = ZORIM_COMMANDS_OLDER;
    else if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc && std::strcmp(argv[i + 1], "demohost") == 0 && ++i)
      command_set = ZORIM_COMMANDS_OLDER_DEMOHOST;
    else if (std::strcmp(argv[i], "--http-time-limit") == 0 && i + 1 < argc)
      zplat::http_set_time_limit(std::atol(argv[++i]));
    else if (std::strcmp(argv[i], "--http-cap") == 0 && i + 1 < argc)
      zplat::http_set_response_cap(std::strtoull(argv[++i], nullptr, 10));
    else if (std::strcmp(argv[i], "--pp") == 0)
      preprocess = true;
    else if (std::strcmp(argv[i], "--echo") == 0)
      echo = true;
    else if (std::strcmp(argv[i], "--cli") == 0)
      cli = true;
    else
      path = argv[i];
  }
  if (!path) {
    std::fprintf(stderr, "usage: %s [--autoexec] [--set older|demohost] [--config FILE] [--pp [--echo]] [--cli] script.tcl [word...]\n", argv[0]);
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  std::stringstream content;
  content << in.rdbuf();
  std::string script = std::move(content).str();  // the stream's buffer itself, not a second copy

  zorimInterpreter interp{};
  zorimInitInterp(&interp);
  zorimRegisterCoreCommands(&interp, 0, command_set);
  zorim::switches().autoexec = autoexec ? 1 : 0;
  zorim::switches().escape = 1;
  if (config) zorimSetConfigPath(config);
  set_var(&interp, "errorCode", "0", -1);
  set_var(&interp, "errorInfo", "", -1);
  set_var(&interp, "errorLine", "0", -1);
  set_var(&interp, "errorMsg", "", -1);
  zorimSetPredefinedVars(&interp, static_cast<int>(words.size()), words.data());

  char* text = zorim::heap_copy(script);
  std::string().swap(script);  // the script's text is held once while it runs
  if (preprocess) {
    if (zorimPreprocess(&text, "", 1, 1) <= 0) {
      std::free(text);
      console_flush();
      std::fflush(stdout);
      zorimFreeInterp(&interp);
      return 1;
    }
    zorimRewriteNumericLiterals(&text);
  }
  Run run{&interp, text, 0, cli};
  if (preprocess && echo)
    std::printf("%s\n", text);
  else if (!zplat::run_with_stack(kScriptStack, run_script, &run))
    run_script(&run);
  std::free(text);
  console_flush();
  std::fflush(stdout);
  zorimFreeInterp(&interp);
  // A process exit status holds 8 bits: a script's code outside 1..255 would read as another code,
  // 512 as success, so any such failure exits as 1. The command line's value is the exit value.
  if (cli || (run.code >= 0 && run.code <= 255)) return run.code;
  return 1;
}
