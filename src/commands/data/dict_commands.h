// Dictionaries: the `dict` ensemble over dictionary texts and dictionary variables.
#pragma once

#include "interp/zorim.h"

int32_t zorimCommandDict(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
// `dict set var key ?key ...? value` (words from "dict" on); `set` reaches it through its hook.
int32_t zorimCommandDictSet(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

namespace zorim {

class CommandBatch;

void register_dict_commands(CommandBatch& batch);

}  // namespace zorim
