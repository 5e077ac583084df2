// What every host program does before and around its script: seeding, the word checks and the
// help box of its command line, the argument list it publishes, and the run of embedded text.
#ifndef ZORIM_HOSTS_COMMON_HOST_COMMON_H
#define ZORIM_HOSTS_COMMON_HOST_COMMON_H

#include <string>
#include <vector>

#include "interp/zorim.h"

namespace zorim_host {

// The help box's first line: " NAME vVERSION (build date)".
std::string version_line(const char* name, const char* version);

// Seeds the runtime generator as the hosts do: from the clock, then from a Twister draw.
void seed_random();

struct HostWords {
  const char* program;     // the name in the "Too many parameters" hint
  char** help_lines;
  int help_count;
  int max_plain_words;     // plain words (not starting with '/') allowed
};

// Checks the words after the program path in order: a double quote exits with 4, one plain word
// too many with 1, "/?" shows the help box and exits with 0. Answers whether /echo (any case)
// was given.
bool check_words(int argc, char** argv, const HostWords& host);

// The list zorimSetPredefinedVars takes: name, then argv[0] to argv[argc - 1]. The pointers are
// borrowed from argv.
std::vector<char*> argument_list(const char* name, int argc, char** argv);

// Preprocesses and rewrites a copy of script, then prints it (echo) or evaluates it on a large
// stack. Answers 1 when preprocessing gave no text, else 0 whatever the script's code.
int run_embedded(zorimInterpreter* interp, const char* script, bool echo);

// A host's run after its help box is built: checks the words, makes an interpreter with the
// command set, publishes the argument list under `list_name`, runs the embedded script and
// releases the interpreter (so that a leak checker sees only real leaks). Answers run_embedded's.
int run_host(const HostWords& words, int command_set, const char* list_name, const char* script, int argc,
             char** argv);

}  // namespace zorim_host

#endif
