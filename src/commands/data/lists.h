// The list commands: access and editing (lists.cpp) and search and sort (list_search.cpp).
#pragma once

#include "interp/zorim.h"
#include "support/heapstr.h"

#include <string>
#include <string_view>

int32_t zorimCommandLSearch(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// The elements of list text sorted (order 1 ascending, 2 descending; integer before real before
// nocase), empty elements dropped. A heap text the caller frees, or null for null, empty or no
// elements.
char* zorimSortList(const char* text, short order, short nocase, short integer, short real);

namespace zorim {

class CommandBatch;

void register_list_commands(CommandBatch& batch);
void register_list_search_commands(CommandBatch& batch);

// zorimSortList's work (descending for order 2): the same heap text or null.
char* sort_list_text(const char* text, bool descending, bool nocase, bool integer, bool real);

}  // namespace zorim
