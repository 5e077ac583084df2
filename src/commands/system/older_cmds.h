// The older command set's own commands (mnemo and demohost).
#ifndef ZORIM_COMMANDS_SYSTEM_OLDER_CMDS_H
#define ZORIM_COMMANDS_SYSTEM_OLDER_CMDS_H

namespace zorim {

class CommandBatch;
void register_older_commands(CommandBatch& batch);

}  // namespace zorim

#endif
