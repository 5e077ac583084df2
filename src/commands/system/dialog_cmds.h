// Dialog and sound commands.
#pragma once

namespace zorim {

class CommandBatch;

void register_dialog_commands(CommandBatch& batch);

}  // namespace zorim
