// Internal side of the command table: batch insertion for the built-in sets and the hook that
// releases procedure records.
#pragma once

#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

// Name order of the table: first byte signed, then the rest as unsigned bytes.
int compare_command_names(const char* a, const char* b);

// One entry of a batch: what zorimRegisterCommand takes.
struct NewCommand {
  const char* name;
  zorimHandler handler;
  void* privdata;
  int16_t isproc;
};

// Registers a batch with one sort and one merge instead of a sort per entry. Each entry gets the
// code zorimRegisterCommand would give it had the batch been registered one by one, in order
// (codes may be null). Returns the number of entries added.
size_t register_commands(zorimInterpreter* interp, const NewCommand* batch, size_t n, int* codes);

// Gives the entry named `old_name` the name `new_name` (a leading "::" dropped) and moves it to
// its sorted place. False, and the table unchanged, when old_name is missing, new_name exists or
// memory runs out.
bool rename_command(zorimInterpreter* interp, const char* old_name, const char* new_name);

// Counts changes of any interpreter's table (an entry found stays where it is until this moves).
uint64_t command_table_generation();

}  // namespace zorim
