// Choosing commands: if, on, switch, pipe and K, and the splitter of switch's case list.
#pragma once

#include <string>
#include <vector>

namespace zorim {

class CommandBatch;

// Splits a case list into patterns and bodies: braced words lose their braces, quoted words
// their quotes, bracketed words keep their brackets; an empty word is "{}" with keep_empty, else
// dropped. The count of words; 0 when `out` is not empty on entry.
int zorimSplitCaseList(const char* text, std::vector<std::string>& out, bool keep_empty);

void register_choice_commands(CommandBatch& batch);

}  // namespace zorim
