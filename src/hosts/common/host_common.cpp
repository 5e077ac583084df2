// The start-up steps the host programs share.
#include "hosts/common/host_common.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "interp/eval.h"
#include "interp/preprocessor.h"
#include "interp/startup.h"
#include "platform/thread_stack.h"
#include "support/console.h"
#include "support/dates.h"
#include "support/heapstr.h"
#include "support/random.h"

namespace zorim_host {

namespace {

// Scripts nest as deep as in the tests: they run on a thread with this much stack.
constexpr size_t kScriptStack = 256u << 20;

struct Run {
  zorimInterpreter* interp;
  const char* script;
};

// The evaluation code is discarded, which is why run_embedded answers 0 whatever the script does.
void evaluate(void* p) {
  auto* run = static_cast<Run*>(p);
  zorimEval(run->interp, run->script, 0, 0);
}

void finish_output() {
  console_flush();
  std::fflush(stdout);
}

}  // namespace

std::string version_line(const char* name, const char* version) {
  // The compile date is converted; if conversion fails, the line ends in empty parentheses "()".
  char* date = convert_build_date(__DATE__);
  std::string line = std::string(" ") + name + " v" + version + " (" + (date ? date : "") + ")";
  std::free(date);
  return line;
}

void seed_random() {
  // The clock seeds the Twister first, and one draw from 0 to 32767 then seeds the runtime's
  // generator.
  seed_rand(0);
  crt_srand(static_cast<uint32_t>(mt_random_range(0, 32767)));
}

bool check_words(int argc, char** argv, const HostWords& host) {
  bool echo = false;
  // /echo is found in a separate first pass, because the second pass may exit before reaching it.
  for (int i = 1; i < argc; ++i)
    if (strcasecmp(argv[i], "/echo") == 0) echo = true;
  int plain = 0;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strchr(word, '"')) {
      std::printf("Syntax error: Embedded \" found. Don't end quoted paths with a \\ character\n");
      finish_output();
      std::exit(4);
    }
    // Only words not starting with '/' count. Example: with max_plain_words 10, the eleventh plain
    // word exits with 1.
    if (word[0] != '/' && ++plain > host.max_plain_words) {
      std::printf("Too many parameters: use %s /? for help\n", host.program);
      finish_output();
      std::exit(1);
    }
    if (std::strcmp(word, "/?") == 0)
      zorimShowHelpAndExit(host.help_lines, host.help_count, 0x10, 7, 1, 1);
  }
  return echo;
}

std::vector<char*> argument_list(const char* name, int argc, char** argv) {
  std::vector<char*> list;
  // The list holds name plus all argc words, argv[0] included.
  list.reserve(static_cast<size_t>(argc) + 1);
  list.push_back(const_cast<char*>(name));
  for (int i = 0; i < argc; ++i) list.push_back(argv[i]);
  return list;
}

int run_embedded(zorimInterpreter* interp, const char* script, bool echo) {
  char* text = nullptr;
  strappend(&text, script, 0);
  // A null copy or a preprocessing result of 0 or less ends with code 1, after output is flushed.
  if (!text || zorimPreprocess(&text, "", 1, 1) <= 0) {
    std::free(text);
    finish_output();
    return 1;
  }
  // Numeric literals are rewritten before the echo test, so /echo prints the rewritten text.
  zorimRewriteNumericLiterals(&text);
  if (echo) {
    std::printf("%s\n", text);
  } else {
    Run run{interp, text};
    // If the large-stack thread cannot be run, the script is evaluated on the current stack.
    if (!zplat::run_with_stack(kScriptStack, evaluate, &run)) evaluate(&run);
  }
  std::free(text);
  finish_output();
  return 0;
}

int run_host(const HostWords& words, int command_set, const char* list_name, const char* script, int argc,
             char** argv) {
  const bool echo = check_words(argc, argv, words);
  zorimInterpreter interp{};
  zorimInitInterp(&interp);
  zorimRegisterCoreCommands(&interp, 0, command_set);
  // list must outlive zorimSetPredefinedVars, and it lives until the interpreter is freed.
  std::vector<char*> list = argument_list(list_name, argc, argv);
  zorimSetPredefinedVars(&interp, static_cast<int>(list.size()), list.data());
  const int code = run_embedded(&interp, script, echo);
  zorimFreeInterp(&interp);
  return code;
}

}  // namespace zorim_host
