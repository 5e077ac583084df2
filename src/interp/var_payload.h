// What a variable record owns besides its texts: element table, stack, member list.
#pragma once

#include "interp/zorim.h"

namespace zorim {

// Frees the record's table, stack and member list unless it is a link (links own none of them).
void release_var_payload(zorimVar* var);

// Makes a record that holds no table an empty array; false when it holds another kind of value.
bool make_array(zorimVar* var);

}  // namespace zorim
