// Predicates: the is_ commands.
#pragma once

#include "interp/zorim.h"

// `is_set word ... ?-nocase?`: "1" when the variable or array element exists; `info exists` runs it.
int32_t zorimCommandIsSet(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_predicate_commands(CommandBatch& batch);

}  // namespace zorim
