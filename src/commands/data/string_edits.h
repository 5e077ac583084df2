// In-place edits of string variables: mid, setl, setr, setc (cset), trim, trimprefix, trimsuffix,
// replacechar and chomp.
#pragma once

namespace zorim {

class CommandBatch;

void register_string_edit_commands(CommandBatch& batch);

}  // namespace zorim
