// System information and environment: the account, the process, the machine and its network,
// environment variables and raw memory blocks.
#pragma once

#include "interp/zorim.h"

// The network queries: the command word is the query (`hostname`, or the word `info` passes on).
int32_t zorimCommandHostName(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_sysinfo_commands(CommandBatch& batch);

}  // namespace zorim
