// The help file reader and the commands `help` and `find`.
#pragma once

#include "interp/zorim.h"

#include <cstdint>

namespace zorim {

class CommandBatch;

// Shows one topic of the help file (help mode: 1 when shown, 0 when not found) or lists the
// topics whose text holds a keyword (find mode: the number of rows). -1 when the file cannot be
// read: only a regular file is.
int32_t zorimHelpReader(zorimInterpreter* interp, const char* file_name, const char* topic, bool find_mode,
                        bool skip_see_also, int code_attribute);

int32_t zorimCommandHelp(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

// Registers `help` and `find`, and gives `help` to the core for "/?" and "--help".
void register_help_commands(CommandBatch& batch);

}  // namespace zorim
