// Storage of the interpreter's process-wide switches.
#include "interp/switches.h"

namespace zorim {

namespace {
Switches g_switches;
}

Switches& switches() { return g_switches; }
void reset_switches() { g_switches = Switches{}; }

}  // namespace zorim
