// Introspection: the commands, procedures, functions and variables the interpreter holds, its
// call frames, and what it knows of the system (`info` and the stand-alone commands).
#pragma once

namespace zorim {

class CommandBatch;

void register_introspect_commands(CommandBatch& batch);

}  // namespace zorim
