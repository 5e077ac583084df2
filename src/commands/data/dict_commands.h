// Dictionaries: the `dict` ensemble over dictionary texts and dictionary variables.
#pragma once

#include "interp/zorim.h"

namespace zorim {

class CommandBatch;

void register_dict_commands(CommandBatch& batch);

}  // namespace zorim
