// Debugging aids and option switches: option, autoexec, debug, trace and watch.
#pragma once

#include "interp/zorim.h"

extern "C" {

int32_t zorimCommandOption(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

}  // extern "C"

namespace zorim {

class CommandBatch;

void register_debugging_commands(CommandBatch& batch);

}  // namespace zorim
