// Loop commands: for, foreach, array_foreach, while, do, loop, floop, break and continue.
#pragma once

namespace zorim {

class CommandBatch;

void register_loop_commands(CommandBatch& batch);

}  // namespace zorim
