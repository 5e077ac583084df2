// The prefix operator commands (`+ $a 1`, `== $x 0`, `+= t 2`, `incr i`, `?`): the target form of
// the expression engine. Their operand readers live with the engine (interp/number_words.h).
#pragma once

#include "interp/number_words.h"
#include "interp/zorim.h"

namespace zorim {

class CommandBatch;
void register_operator_commands(CommandBatch& batch);

}  // namespace zorim
