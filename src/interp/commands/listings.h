// Listings of the interpreter's state and script assertions: assert, checkheap, explain, expand,
// vars, walk and dumpmem.
#pragma once

#include "interp/zorim.h"

namespace zorim {

class CommandBatch;

// The current set's `checkheap`, which the older sets' runs before their heap check.
int32_t zorimCommandCheckheap(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
// `dump`: a variable's data as a hex table (a struct's block with its member rows), or the program.
int32_t zorimCommandDump(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// Adds the family's commands and gives the single-step prompt its variable listing.
void register_state_listing_commands(CommandBatch& batch);

}  // namespace zorim
