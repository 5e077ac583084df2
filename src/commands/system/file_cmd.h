// The file command: subcommands about paths, file properties and streams.
#pragma once

#include "interp/zorim.h"

#include <cstdint>

namespace zorim {

class CommandBatch;
class Ensemble;

// The subcommand table, for a family that lands later to attach its handler to a row.
Ensemble& file_ensemble();

void register_file_commands(CommandBatch& batch);

}  // namespace zorim
