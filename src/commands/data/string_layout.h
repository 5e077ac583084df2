// Texts as a whole: map, filter, extract, content, slice, wrap and the comparisons match, cmp, sc
// and <=>.
#pragma once

#include "interp/zorim.h"

namespace zorim {

class CommandBatch;

// The handlers the `string` ensemble hands its map, slice and match subcommands to.
int32_t zorimCommandMap(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandSlice(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
int32_t zorimCommandMatch(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// Registers the family and gives `string map|slice|match` their handlers.
void register_string_layout_commands(CommandBatch& batch);

}  // namespace zorim
