// Substrings and fill texts: len, index, lastchar, ., left, right, mids, makestr, tab, concat,
// unwrap, tolower, toupper and trunc.
#pragma once

namespace zorim {

class CommandBatch;

// Registers the family and gives `string left|mids|right` their handlers.
void register_substring_commands(CommandBatch& batch);

}  // namespace zorim
