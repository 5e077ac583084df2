// The list commands: access and editing (lists.cpp), search and sort (list_search.cpp), and the
// element writer both families build their list text with.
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

// How an element is written into list text: in braces when it holds one of `brace_when`;
// an empty element as "{}" when `empty_braces`, else as nothing.
struct ElementForm {
  const char* brace_when;
  bool empty_braces;
};
// Blank, TAB or a line end braces; an empty element is "{}".
inline constexpr ElementForm kFormE{" \t\r\n", true};
// As kFormE, but an empty element stays empty.
inline constexpr ElementForm kFormB{" \t\r\n", false};
// A blank or a line end braces (a TAB alone does not); an empty element is "{}".
inline constexpr ElementForm kFormSorted{" \r\n", true};

// Appends `element` in `form` (the caller writes the blanks between elements).
void append_element(std::string& out, std::string_view element, ElementForm form);

// zorimSortList's work (descending for order 2): the same heap text or null.
char* sort_list_text(const char* text, bool descending, bool nocase, bool integer, bool real);

}  // namespace zorim
