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
struct WordKeep;
// `if cond body` as its handler runs it once the call's bookkeeping is done, the condition's script
// held in `condition` (see kept_program).
using KeptChoice = int32_t (*)(zorimInterpreter* interp, WordKeep* condition, WordKeep* body_keep, const char* body);

// A null hook means the family is not there; the core then answers as the hook's comment says.
struct CoreHooks {
  ProcReleaser release_proc = nullptr;  // procedure records are left to their owner
  zorimHandler help = nullptr;          // "/?" and "--help" get the wrong-count table
  zorimHandler dict_set = nullptr;      // `set` cannot fill a dictionary (code 1)
  zorimHandler exec = nullptr;          // autoexec finds no system command to run
  zorimHandler vars = nullptr;          // the step prompt's variable listing shows nothing
  zorimHandler member_item = nullptr;   // reads of a struct member variable give ""
  CommandRegistrar register_all = nullptr;  // child and scratch interpreters start empty
  zorimHandler arithmetic = nullptr;    // the engine calls every operator command
  zorimHandler relational = nullptr;
  zorimHandler counter = nullptr;       // `incr` and its kin: the engine calls the command
  zorimHandler list_append = nullptr;   // `lappend`: the engine calls the command
  zorimHandler set = nullptr;  // `set name "$name..."` always copies the whole text
  zorimHandler leave = nullptr;  // `return`: the engine calls the command
  zorimHandler procedure = nullptr;  // a script procedure's caller: the engine copies its words
  zorimHandler choose = nullptr;  // `if`: the engine calls the command
  KeptChoice choose_kept = nullptr;
  zorimHandler expr = nullptr;  // `set name [expr {...}]` always runs the bracket and `set`
  // `dict set` and `dict get` of one key as loop steps (see step_passes.h); without them the
  // engine calls the command.
  zorimHandler dictionary = nullptr;  // the `dict` command
  // Whether the subcommand words `set` and `get` reach the rows these steps stand for.
  bool (*dict_rows)() = nullptr;
  // `dict set` of one key into a dictionary record's table, as the handler writes it but for its
  // result (the lengths are the texts' own): false, nothing written, when the handler must run.
  bool (*dict_write)(zorimVar* var, const char* key, size_t key_length, const char* value,
                     size_t value_length) = nullptr;
  // The result `dict set` of one key leaves.
  void (*dict_pair_result)(zorimInterpreter* interp, const char* key, const char* value) = nullptr;
  // The table's own text for `key` in a dictionary record (null: none), when the key reads back
  // plain (`plain_length`: its length, known to; SIZE_MAX: measured and tested here). `dict get`
  // of one key gives that text when it reads back plain too.
  const char* (*dict_value)(zorimVar* var, const char* key, size_t plain_length) = nullptr;
};

CoreHooks& core_hooks();

// A fresh interpreter beside the running one gets the same command set.
inline void register_same_commands(zorimInterpreter* interp, int command_set) {
  if (core_hooks().register_all) core_hooks().register_all(interp, 0, command_set);
}

}  // namespace zorim
