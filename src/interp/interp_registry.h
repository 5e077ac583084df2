// The live interpreters: every record zorimInitInterp started and zorimFreeInterp has not yet
// released, oldest first. The plug-in loader walks them to take an unloaded library's commands
// out of every command table.
#pragma once

#include <vector>

#include "interp/zorim.h"

namespace zorim {

const std::vector<zorimInterpreter*>& live_interpreters();

}  // namespace zorim
