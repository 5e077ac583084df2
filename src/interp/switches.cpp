// Storage of the interpreter's process-wide switches.
#include "interp/switches.h"

#include "interp/zorim.h"

namespace zorim {

using detail::g_switches;

// Assigning a fresh Switches also empties config_path, the saved option values and saved_filled,
// not only the switches.
void reset_switches() { g_switches = Switches{}; }

const char* line_end() { return g_switches.command_set == ZORIM_COMMANDS_CURRENT ? "\r\n" : "\n"; }

}  // namespace zorim

extern "C" int zorimSetConfigPath(const char* path) {
  // A null path is stored as an empty string.
  zorim::switches().config_path = path ? path : "";
  return ZORIM_OK;
}
