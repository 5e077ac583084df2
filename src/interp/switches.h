// Process-wide debugging and reporting switches of the interpreter.
#pragma once

#include <cstdint>

namespace zorim {

struct Switches {
  int16_t verbose = 1;      // error messages are printed
  int16_t debug = 0;
  int32_t single_step = 0;  // on while the script is halted at a breakpoint
  int32_t stacktrace = 0;
  int32_t quiet = 0;        // one-shot: swallow the next report
};

Switches& switches();
void reset_switches();

// Limit on nested variable-name substitution ($$name, ${...}).
constexpr int kMaxSubstDepth = 200;

}  // namespace zorim
