// Renaming and removing command-table entries: alias, rename, undef, clearprocs and is_active.
// `apply` removes its temporary procedure through undef.
#pragma once

#include "interp/zorim.h"

int32_t zorimCommandUndef(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_command_name_commands(CommandBatch& batch);

}  // namespace zorim
