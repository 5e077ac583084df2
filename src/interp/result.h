// Internal helpers for handlers that store a plain text result.
#pragma once

#include "interp/zorim.h"

namespace zorim {

// Replaces the result with a heap copy of `text` (null stays null); result_length is left as it is,
// as the core's own commands do. On allocation failure the old result stays.
void set_result_copy(zorimInterpreter* interp, const char* text);

}  // namespace zorim
