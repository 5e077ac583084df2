// Processes and the system shell.
#pragma once

#include "interp/zorim.h"

// Runs the words as an operating-system command through the shell and waits for it.
int32_t zorimCommandExec(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_process_commands(CommandBatch& batch);

}  // namespace zorim
