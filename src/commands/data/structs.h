// Structs and pointers: `struct`, the member commands, `new`, `sizeof` and the address commands.
#pragma once

#include "interp/zorim.h"

// Makes the struct `name` (current scope) with a zero-filled block of `size` bytes and one member
// variable per entry ("name size", laid out packed in order). Every name is checked first: on any
// failure nothing is left. The block's registry number, or 0.
uint64_t zorimStructBlock(zorimInterpreter* interp, const char* name, int64_t size, int count,
                          const char* const* entries);

namespace zorim {

class CommandBatch;

// Adds the family's commands and gives the core its member reader.
void register_struct_commands(CommandBatch& batch);

}  // namespace zorim
