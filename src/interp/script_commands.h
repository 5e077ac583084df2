// Commands that turn text in hand into evaluation: eval. `goto_block` and `assert` run their
// bodies through its handler.
#pragma once

#include "interp/zorim.h"

extern "C" {

int32_t zorimCommandEval(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

}  // extern "C"

namespace zorim {

class CommandBatch;

void register_script_commands(CommandBatch& batch);

}  // namespace zorim
