// The plug-in loader: `lib` and the process-wide list of loaded libraries. Other families load a
// plug-in by calling the handler with the words they build (as `lib zorim_crc -nocomplain`).
#pragma once

#include "interp/zorim.h"

extern "C" {

int32_t zorimCommandLib(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

}  // extern "C"

namespace zorim {

class CommandBatch;

void register_plugin_commands(CommandBatch& batch);

}  // namespace zorim
