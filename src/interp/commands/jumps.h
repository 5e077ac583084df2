// Jumps between labelled blocks: goto and goto_block.
#pragma once

namespace zorim {

class CommandBatch;

void register_jump_commands(CommandBatch& batch);

}  // namespace zorim
