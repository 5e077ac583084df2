// Debugging aids and option switches: option, autoexec, debug, trace and watch.
#pragma once

namespace zorim {

class CommandBatch;

void register_debugging_commands(CommandBatch& batch);

}  // namespace zorim
