// Process-wide switches of the interpreter: the ones the error reporter reads, with their start
// values, and the line end that the registered command set gives its messages.
#pragma once

#include <cstdint>
#include <string>

namespace zorim {

struct Switches {
  int16_t verbose = 1;      // error messages are printed
  int16_t debug = 0;        // reports print as with verbose
  int32_t single_step = 0;  // on while the script is halted at a breakpoint
  int32_t stacktrace = 0;   // the evaluator keeps the call trace and the reporter prints it
  int32_t quiet = 0;        // one-shot: swallow the next report
  int32_t command_set = 0;  // ZORIM_COMMANDS_*, chosen when the built-in commands are registered
  // Option switches read by the evaluator, the command line and the script commands.
  int16_t autoexec = 1;       // a command word that names no command runs as a system command
  int16_t escape = 1;         // output texts and file names have their backslash escapes undone
  int16_t expression = 1;     // 1: conditions are scripts; 0: they go to the expression engine
  int16_t preprocessor = 1;   // the macro preprocessor runs over loaded script text
  int32_t echo = 0;
  int32_t breakpoint = 0;     // allows `halt` to start single-stepping
  int16_t ndebug = 0;         // `assert` and `debug print` do nothing
  int32_t expand_marker = 0;  // line of the last {*} the preprocessor saw, quoted by the evaluator
  int16_t optimise = 1;       // the expression decomposition folds constant forms to their value
  // `option`'s one saved value per switch, filled on its first call; push writes, pop reads.
  struct Saved {
    int32_t autoexec = 0, echo = 0, escape = 0, expression = 0, preprocessor = 0, stacktrace = 0, breakpoint = 0;
  } saved;
  bool saved_filled = false;
  // The configuration file `option ... reset` and `autoexec` read; set only by an embedding host.
  std::string config_path;
};

namespace detail {
inline Switches g_switches;  // read by the evaluator on every command: no call to reach it
}
inline Switches& switches() { return detail::g_switches; }
void reset_switches();

// The optimisation switch off for the length of a call, then back as it was.
class NoFolding {
 public:
  NoFolding() : saved_(switches().optimise) { switches().optimise = 0; }
  ~NoFolding() { switches().optimise = saved_; }
  NoFolding(const NoFolding&) = delete;
  NoFolding& operator=(const NoFolding&) = delete;

 private:
  int16_t saved_;
};

// "\r\n" for the current command set, "\n" for the older ones.
const char* line_end();

// Limit on nested variable-name substitution ($$name, ${...}).
constexpr int kMaxSubstDepth = 200;

}  // namespace zorim
