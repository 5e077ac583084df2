// The length-aware value store: writes bytes (zero bytes included) as a variable's value, the
// way `set` writes text, and reads back a value's bytes within what the value really holds.
#pragma once

#include "interp/zorim.h"

#include <string_view>

namespace zorim {

enum class StoreResult {
  Stored,
  Constant,   // the variable or the one it stands for is a constant
  WrongType,  // not a plain value (array, dictionary, struct, stack, pointer)
  Failed,     // no name, no frame, or no memory
};

// Stores `bytes` as the value of the variable `name` (created when missing) with a zero byte after
// them: type auto, changed set and, with `record_length`, the recorded length (`size`) set to the
// byte count. Names with "(" go to the array element and links to their final target, as `set`
// does; an element holds text, so its value ends at the first zero byte. Reports nothing.
StoreResult store_bytes(zorimInterpreter* interp, const char* name, std::string_view bytes,
                        bool record_length = true);

// The bytes of a variable's value: those the store wrote, while the value is still that text;
// otherwise the value's text up to its terminator (empty for no value). Never reads past the
// value's own allocation.
std::string_view value_bytes(zorimVar* var);

}  // namespace zorim
