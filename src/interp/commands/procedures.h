// Script-defined procedures: the procedure record and the handler another family calls (`apply`
// for `lmap`).
#pragma once

#include "interp/eval_internal.h"
#include "interp/var_slots.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>

// One parameter: a name alone (fields 1) or a name and its default (fields 2).
struct zorimProcParam {
  int32_t fields;
  char* name;
  char* defval;  // "" when the definition gives none
  size_t name_length;
  const zorim::VarName* slot_name;  // where a call's frame keeps its record (null: none)
};

// The private data of a procedure entry, shared by its aliases.
struct zorimProc {
  char* args;  // the parameter list as written
  char* body;
  int32_t param_count;
  zorimProcParam* params;  // null when param_count is 0
  // Kept beside the record: the body parsed once, the calls in progress, and whether the last
  // entry went while a call ran (the record is freed when that call ends).
  zorim::ProgramRef program;
  uint32_t running;
  bool released;
  bool plain_params;  // names all distinct, none empty or "::": each is a new record of the new frame
  // The name the record was last called by when no call of it was running: frames of calls by this
  // name read it in place. Replaced only while no frame reads it.
  char* called_as;
  // Frames of ended calls by that name, waiting with the parameters' records bound (see frame_park).
  zorimCallFrame* parked;
};

int32_t zorimCommandApply(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);
// 1: the current frame runs `name`; 2: a caller's frame does; 0 otherwise (always at level 0).
int zorimIsActiveProc(zorimInterpreter* interp, const char* name);

namespace zorim {

class CommandBatch;

void register_procedure_commands(CommandBatch& batch);

}  // namespace zorim
