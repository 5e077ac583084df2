// Variable management: unset, clear, item, inspect, static, const, swap, enum, chain, type,
// varname, let, dummy and empty.
#pragma once

#include "interp/zorim.h"

// Called directly by other families with words they build (as `unset name -nocomplain`).
int32_t zorimCommandUnset(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandClear(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_variable_management_commands(CommandBatch& batch);

}  // namespace zorim
