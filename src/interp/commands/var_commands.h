// The variable commands: set (= variable), setresult, setat, global, upvar and uplevel.
#pragma once

#include "interp/zorim.h"

int32_t zorimCommandSet(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandUpvar(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandUplevel(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_variable_commands(CommandBatch& batch);

}  // namespace zorim
