// Array commands: the `array` ensemble, dim, array_set, array_to_string, string_to_array, is_array.
#pragma once

#include "interp/zorim.h"

// Stores the items of `list` as the elements base, base+1, ... of the array `name` (created with
// 100 buckets when missing); *count receives the item count. 0, or 1 after a report.
int zorimArraySetInt(zorimInterpreter* interp, const char* name, const char* list, int* count, int base,
                     int is_const, int nocase);

namespace zorim {

class CommandBatch;

// zorimArraySetInt with a 64-bit base.
int array_set_int(zorimInterpreter* interp, const char* name, const char* list, int* count, int64_t base,
                  bool is_const, bool nocase);

void register_array_commands(CommandBatch& batch);

}  // namespace zorim
