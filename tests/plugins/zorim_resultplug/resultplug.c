/* Test plug-in whose command reads the interpreter's result as it finds it: what any plug-in sees
   of the command that ran before it. */
#include "interp/zorim_plugin.h"

ZORIM_PLUGIN_DEFINE_INTERFACE()

static zorimSetResultFn SetResult;

/* rp_found: the result this command found when it started, as its own result. */
ZORIM_EXPORT int32_t rp_found_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)argc, (void)argv, (void)privdata;
  SetResult(interp, interp->result ? interp->result : "<none>", 0);
  return ZORIM_OK;
}

static char* commands[] = {"rp_found"};
static char* functions[] = {"rp_found_fn"};

ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, 100, "2024/Jan/01", "Test plug-in: reads the result it finds")

ZORIM_EXPORT int _export_common_routines(zorimGetVarFn r1, zorimSetVarFn r2, zorimStrAppendFn r3, zorimStrFreeFn r4,
                                         zorimGetCallFrameFn r5, zorimFindCommandIndexFn r6, zorimGetCommandFn r7,
                                         zorimSplitArgsFn r8, zorimStringVectorFreeFn r9, zorimSetResultFn r10,
                                         zorimMallocFn r11, zorimFreeFn r12, zorimArrayGetFn r13, zorimArraySetFn r14,
                                         zorimStringVectorAppendFn r15, zorimUnsetVarFn r16, zorimSetVarRefFn r17) {
  (void)r1, (void)r2, (void)r3, (void)r4, (void)r5, (void)r6, (void)r7, (void)r8, (void)r9;
  (void)r11, (void)r12, (void)r13, (void)r14, (void)r15, (void)r16, (void)r17;
  SetResult = r10;
  return SetResult ? ZORIM_COMMON_ROUTINE_COUNT : 0;
}
