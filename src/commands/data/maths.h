// Maths, statistics and random numbers.
#pragma once

namespace zorim {

class CommandBatch;

void register_maths_commands(CommandBatch& batch);

}  // namespace zorim
