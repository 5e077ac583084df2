// Texts as a whole: map, filter, extract, content, slice, wrap and the comparisons match, cmp, sc
// and <=>.
#pragma once

#include "interp/zorim.h"

namespace zorim {

class CommandBatch;

// Registers the family and gives `string map|slice|match` their handlers.
void register_string_layout_commands(CommandBatch& batch);

}  // namespace zorim
