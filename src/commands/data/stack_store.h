// Stack variables, the store and append.
#pragma once

#include "interp/zorim.h"

namespace zorim {

class CommandBatch;

void register_stack_store_commands(CommandBatch& batch);

}  // namespace zorim
