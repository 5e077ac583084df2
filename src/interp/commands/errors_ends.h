// The commands that trap failures and end scripts: try, catch, error, die, stop, exit, halt and
// resume, and the command counter cmdcount.
#pragma once

#include "interp/zorim.h"

int32_t zorimCommandHalt(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_error_commands(CommandBatch& batch);

}  // namespace zorim
