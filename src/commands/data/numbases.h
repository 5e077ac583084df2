// Number bases, conversions and casts.
#pragma once

namespace zorim {

class CommandBatch;

void register_number_base_commands(CommandBatch& batch);

}  // namespace zorim
