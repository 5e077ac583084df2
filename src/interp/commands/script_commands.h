// Commands that turn text into evaluation: eval and @>, source, load and run on script files,
// interp, cli, prompt and result. `goto_block` and `assert` run their bodies through eval's
// handler; `dump` lists the program `load` keeps.
#pragma once

#include "interp/zorim.h"

int32_t zorimCommandEval(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// The program `load` read (a heap text, null when none) and whether it stands loaded.
extern char* zorimLoadedProgram;
extern int16_t zorimProgramLoaded;

namespace zorim {

class CommandBatch;

void register_script_commands(CommandBatch& batch);

}  // namespace zorim
