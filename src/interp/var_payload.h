// What a variable record owns besides its texts: element table, stack, member list.
#pragma once

#include "interp/zorim.h"

namespace zorim {

// Frees the record's table, stack and member list unless it is a link (links own none of them).
void release_var_payload(zorimVar* var);

}  // namespace zorim
