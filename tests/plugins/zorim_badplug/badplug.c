/* Test plug-in whose hand-over answers 16: its load must be undone whole. */
#include "interp/zorim_plugin.h"

#include <stdio.h>
#include <stdlib.h>

ZORIM_PLUGIN_DEFINE_INTERFACE()

static void log_event(const char* text) {
  /* Logs only when ZORIM_TESTPLUG_LOG names a non-empty path. It appends, so events from several
     loads collect in one file. */
  const char* path = getenv("ZORIM_TESTPLUG_LOG");
  FILE* f = path && *path ? fopen(path, "a") : NULL;
  if (!f) return;
  fputs(text, f);
  fclose(f);
}

ZORIM_EXPORT int32_t bp_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)interp, (void)argc, (void)argv, (void)privdata;
  return ZORIM_OK;
}

/* Both command names map to the same exported bp_fn, which does nothing and answers ZORIM_OK. */
static char* commands[] = {"bp_cmd", "bp_new"};
static char* functions[] = {"bp_fn", "bp_fn"};

/* Init writes badinit, and cleanup writes badcleanup, to the log, so a test can see which of them
   ran around the failed hand-over. */
ZORIM_EXPORT void _lib_init(void) { log_event("badinit,"); }
ZORIM_EXPORT void _lib_cleanup(int reserved) {
  (void)reserved;
  log_event("badcleanup,");
}
ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, 100, "2024/Jan/01", "Test plug-in: a hand-over that fails")
ZORIM_EXPORT int _export_common_routines(zorimGetVarFn r1, zorimSetVarFn r2, zorimStrAppendFn r3, zorimStrFreeFn r4,
                                         zorimGetCallFrameFn r5, zorimFindCommandIndexFn r6, zorimGetCommandFn r7,
                                         zorimSplitArgsFn r8, zorimStringVectorFreeFn r9, zorimSetResultFn r10,
                                         zorimMallocFn r11, zorimFreeFn r12, zorimArrayGetFn r13, zorimArraySetFn r14,
                                         zorimStringVectorAppendFn r15, zorimUnsetVarFn r16, zorimSetVarRefFn r17) {
  (void)r1, (void)r2, (void)r3, (void)r4, (void)r5, (void)r6, (void)r7, (void)r8, (void)r9, (void)r10, (void)r11;
  (void)r12, (void)r13, (void)r14, (void)r15, (void)r16, (void)r17;
  /* Answers 16 whatever routines arrive and stores none of them; the other test plug-ins answer
     ZORIM_COMMON_ROUTINE_COUNT to be accepted. */
  return 16;
}
