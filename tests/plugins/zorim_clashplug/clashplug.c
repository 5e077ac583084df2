/* Test plug-in whose names clash with a built-in, name a function it does not export, and end
   with a null name. */
#include "interp/zorim_plugin.h"

#include <stddef.h>

ZORIM_PLUGIN_DEFINE_INTERFACE()

static zorimSetResultFn SetResult;

/* Bound to the command named "empty", the clashing name; its result "plugin-empty" shows a test
   which handler answered. */
ZORIM_EXPORT int32_t cp_empty_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)argc, (void)argv, (void)privdata;
  /* SetResult is the routine that _export_common_routines stored, so every command here depends on
     that hand-over having run first. */
  SetResult(interp, "plugin-empty", 0);
  return ZORIM_OK;
}

ZORIM_EXPORT int32_t cp_ok_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)argc, (void)argv, (void)privdata;
  SetResult(interp, "plugin-ok", 0);
  return ZORIM_OK;
}

/* Not exported: the loader must report it and go on. */
int32_t cp_missing_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)interp, (void)argc, (void)argv, (void)privdata;
  return ZORIM_OK;
}

/* The null fourth command name still pairs with a fourth function, cp_ok_fn, which is why
   "cp_ok_fn" appears twice in the function list. */
static char* commands[] = {"empty", "cp_ok", "cp_missing", NULL};
static char* functions[] = {"cp_empty_fn", "cp_ok_fn", "cp_missing_fn", "cp_ok_fn"};

ZORIM_EXPORT char** _get_command_list(void) { return commands; }
ZORIM_EXPORT char** _get_function_list(void) { return functions; }
/* Four, counting the null command name as an entry. */
ZORIM_EXPORT int _get_export_count(void) { return 4; }
ZORIM_EXPORT int _export_common_routines(zorimGetVarFn r1, zorimSetVarFn r2, zorimStrAppendFn r3, zorimStrFreeFn r4,
                                         zorimGetCallFrameFn r5, zorimFindCommandIndexFn r6, zorimGetCommandFn r7,
                                         zorimSplitArgsFn r8, zorimStringVectorFreeFn r9, zorimSetResultFn r10,
                                         zorimMallocFn r11, zorimFreeFn r12, zorimArrayGetFn r13, zorimArraySetFn r14,
                                         zorimStringVectorAppendFn r15, zorimUnsetVarFn r16, zorimSetVarRefFn r17) {
  (void)r1, (void)r2, (void)r3, (void)r4, (void)r5, (void)r6, (void)r7, (void)r8, (void)r9, (void)r11;
  (void)r12, (void)r13, (void)r14, (void)r15, (void)r16, (void)r17;
  /* Only the result writer is kept, since it is the one routine these commands call; if it is
     null, the answer 0 refuses the hand-over. */
  SetResult = r10;
  return r10 ? ZORIM_COMMON_ROUTINE_COUNT : 0;
}
