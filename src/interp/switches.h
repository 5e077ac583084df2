// Process-wide switches of the interpreter: the ones the error reporter reads, with their start
// values, and the line end that the registered command set gives its messages.
#pragma once

#include <cstdint>

namespace zorim {

struct Switches {
  int16_t verbose = 1;      // error messages are printed
  int16_t debug = 0;        // reports print as with verbose
  int32_t single_step = 0;  // on while the script is halted at a breakpoint
  int32_t stacktrace = 0;   // the evaluator keeps the call trace and the reporter prints it
  int32_t quiet = 0;        // one-shot: swallow the next report
  int32_t command_set = 0;  // ZORIM_COMMANDS_*, chosen when the built-in commands are registered
};

Switches& switches();
void reset_switches();

// "\r\n" for the current command set, "\n" for the older ones.
const char* line_end();

// Limit on nested variable-name substitution ($$name, ${...}).
constexpr int kMaxSubstDepth = 200;

}  // namespace zorim
