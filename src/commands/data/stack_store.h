// Stack variables, the store and append.
#pragma once

#include "interp/zorim.h"

extern "C" {

// `stack sub name ...`; `clear` and `unset` release stack variables through `stack unset`.
int32_t zorimCommandStack(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
// `store sub ...`; `run` empties the store through `store clear`.
int32_t zorimCommandStore(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandAppend(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

}  // extern "C"

namespace zorim {

class CommandBatch;

void register_stack_store_commands(CommandBatch& batch);

}  // namespace zorim
