// The record through which the core reaches the command families: each family fills its hooks
// when it registers, and nothing in the core names a family.
#pragma once

#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

namespace zorim {

// Releases the private data of a procedure entry.
using ProcReleaser = void (*)(void* privdata);
// Registers the host's command set in a fresh interpreter (the shape of the host's registration routine).
using CommandRegistrar = int (*)(zorimInterpreter* interp, int16_t no_exit, int command_set);
// A null hook means the family is not there; the core then answers as the hook's comment says.
struct CoreHooks {
  ProcReleaser release_proc = nullptr;  // procedure records are left to their owner
  zorimHandler help = nullptr;          // "/?" and "--help" get the wrong-count table
  zorimHandler dict_set = nullptr;      // `set` cannot fill a dictionary (code 1)
  zorimHandler exec = nullptr;          // autoexec finds no system command to run
  zorimHandler vars = nullptr;          // the step prompt's variable listing shows nothing
  zorimHandler member_item = nullptr;   // reads of a struct member variable give ""
  CommandRegistrar register_all = nullptr;  // child and scratch interpreters start empty
};

CoreHooks& core_hooks();

// A fresh interpreter beside the running one gets the same command set.
inline void register_same_commands(zorimInterpreter* interp, int command_set) {
  if (core_hooks().register_all) core_hooks().register_all(interp, 0, command_set);
}

}  // namespace zorim
