/* Test plug-in: every entry point, and commands that between them call all 17 routines. Events
   are appended to the file ZORIM_TESTPLUG_LOG names. */
#include "interp/zorim_plugin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

ZORIM_PLUGIN_DEFINE_INTERFACE()

static zorimGetVarFn GetVar;
static zorimSetVarFn SetVar;
static zorimStrAppendFn StrAppend;
static zorimStrFreeFn StrFree;
static zorimGetCallFrameFn GetCallFrame;
static zorimFindCommandIndexFn FindCommandIndex;
static zorimGetCommandFn GetCommand;
static zorimSplitArgsFn SplitArgs;
static zorimStringVectorFreeFn VectorFree;
static zorimSetResultFn SetResult;
static zorimMallocFn Malloc;
static zorimFreeFn Free;
static zorimArrayGetFn ArrayGet;
static zorimArraySetFn ArraySet;
static zorimStringVectorAppendFn VectorAppend;
static zorimUnsetVarFn UnsetVar;
static zorimSetVarRefFn SetVarRef;

/* Each _lib_init call increments this and tp_state reports it, so a test can tell how many times
   init ran. */
static int init_count;

static void log_event(const char* text) {
  const char* path = getenv("ZORIM_TESTPLUG_LOG");
  /* A missing or empty ZORIM_TESTPLUG_LOG turns logging off; each event is appended and the file
     is closed again at once. */
  if (!path || !*path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fputs(text, f);
  fclose(f);
}

/* Builds "command: text", cut to 255 characters, as the result and answers ZORIM_ERROR, so a
   handler can simply return fail(...). */
static int32_t fail(zorimInterpreter* interp, const char* command, const char* text) {
  char message[256];
  snprintf(message, sizeof message, "%s: %s", command, text);
  SetResult(interp, message, 0);
  return ZORIM_ERROR;
}

/* tp_echo word...: the words joined by blanks. */
ZORIM_EXPORT int32_t tp_echo_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  char* text = NULL;
  int i;
  (void)privdata;
  /* With no words the loop adds nothing and the result is the empty text; a text that is still
     null is also answered as "". */
  StrAppend(&text, "", 0);
  for (i = 1; i < argc; ++i) {
    /* A single blank goes before every word but the first, so tp_echo a b gives "a b". */
    if (i > 1) StrAppend(&text, " ", 1);
    StrAppend(&text, argv[i], (int)strlen(argv[i]));
  }
  SetResult(interp, text ? text : "", 0);
  StrFree(&text);
  return ZORIM_OK;
}

/* tp_var name ?value? ?-ref?: reads, sets, or sets through the reference writer. */
ZORIM_EXPORT int32_t tp_var_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  zorimVar* var;
  (void)privdata;
  if (argc < 2) return fail(interp, argv[0], "wrong # args");
  /* Four or more words write through SetVarRef and exactly three through SetVar; the fourth word's
     text is never checked, only its presence. */
  if (argc >= 4 && SetVarRef(interp, argv[1], argv[2], 1) != 0) return fail(interp, argv[0], "cannot set");
  if (argc == 3 && SetVar(interp, argv[1], argv[2], -1) != 0) return fail(interp, argv[0], "cannot set");
  /* Every form then reads the variable back, so the result is the text actually stored rather than
     argv[2]. */
  var = GetVar(interp, argv[1], -1);
  if (!var || !var->val) return fail(interp, argv[0], "no such variable");
  SetResult(interp, var->val, 0);
  return ZORIM_OK;
}

/* tp_arr name key ?value?: reads or writes an element. */
ZORIM_EXPORT int32_t tp_arr_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  char* value = NULL;
  (void)privdata;
  if (argc < 3) return fail(interp, argv[0], "wrong # args");
  /* With a fourth word the element is written first; the read that follows fails on a missing
     element or on a null value. */
  if (argc >= 4 && ArraySet(interp, argv[1], argv[2], argv[3], 0, 0, 0) != 0) return fail(interp, argv[0], "cannot set");
  if (!ArrayGet(interp, argv[1], argv[2], &value, 0) || !value) return fail(interp, argv[0], "no such element");
  SetResult(interp, value, 0);
  return ZORIM_OK;
}

/* tp_split list: the number of words, counted on a copy of the split vector. */
ZORIM_EXPORT int32_t tp_split_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  char** words = NULL;
  char** copy = NULL;
  int n, copied;
  char* text;
  (void)privdata;
  if (argc < 2) return fail(interp, argv[0], "wrong # args");
  n = SplitArgs(argv[1], &words, 0, 0);
  /* VectorAppend copies the split words into an empty vector, and its answer becomes copied; a
     split giving 0 or fewer words makes no copy and counts 0. */
  copied = n > 0 ? VectorAppend(&copy, 0, words, n, n) : 0;
  /* Both vectors are freed, each with its own count, before the count is turned into text. */
  VectorFree(&words, n);
  VectorFree(&copy, copied);
  /* 16 bytes from the interpreter's allocator hold any int written by %d: at most 11 characters
     plus the terminator. */
  text = (char*)Malloc(16);
  if (!text) return fail(interp, argv[0], "out of memory");
  snprintf(text, 16, "%d", copied);
  SetResult(interp, text, 0);
  Free(text);
  return ZORIM_OK;
}

/* tp_unset name: 1 when a variable went. */
ZORIM_EXPORT int32_t tp_unset_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  (void)privdata;
  if (argc < 2) return fail(interp, argv[0], "wrong # args");
  SetResult(interp, UnsetVar(interp, argv[1]) ? "1" : "0", 0);
  return ZORIM_OK;
}

/* tp_state: the current level, whether `set` is found both ways, and how often init ran. */
ZORIM_EXPORT int32_t tp_state_fn(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata) {
  char text[128];
  /* Asks for the frame at level 1000; a null frame is shown as level=-1. */
  zorimCallFrame* frame = GetCallFrame(interp, 1000);
  (void)argc, (void)argv, (void)privdata;
  /* idx counts a command as found only at an index above 0, while set counts it as found whenever
     GetCommand returns a record. */
  snprintf(text, sizeof text, "level=%d set=%d idx=%d init=%d", frame ? (int)frame->level : -1,
           GetCommand(interp, "set") != NULL, FindCommandIndex(interp->commands, interp->command_count, "set") > 0,
           init_count);
  SetResult(interp, text, 0);
  return ZORIM_OK;
}

static char* commands[] = {"tp_echo", "tp_var", "tp_arr", "tp_split", "tp_unset", "tp_state"};
static char* functions[] = {"tp_echo_fn", "tp_var_fn", "tp_arr_fn", "tp_split_fn", "tp_unset_fn", "tp_state_fn"};

ZORIM_EXPORT void _lib_init(void) {
  ++init_count;
  log_event("init,");
}

ZORIM_EXPORT void _lib_cleanup(int reserved) {
  char text[32];
  /* The reserved argument is logged as cleanupN, so a test sees the value the loader passed. */
  snprintf(text, sizeof text, "cleanup%d,", reserved);
  log_event(text);
}

ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, 123, "2024/Jan/01", "Test plug-in: every routine the interpreter hands over")

ZORIM_EXPORT int _export_common_routines(zorimGetVarFn r1, zorimSetVarFn r2, zorimStrAppendFn r3, zorimStrFreeFn r4,
                                         zorimGetCallFrameFn r5, zorimFindCommandIndexFn r6, zorimGetCommandFn r7,
                                         zorimSplitArgsFn r8, zorimStringVectorFreeFn r9, zorimSetResultFn r10,
                                         zorimMallocFn r11, zorimFreeFn r12, zorimArrayGetFn r13, zorimArraySetFn r14,
                                         zorimStringVectorAppendFn r15, zorimUnsetVarFn r16, zorimSetVarRefFn r17) {
  /* All routines are stored and "routines," is logged before the null check, so the log records
     the hand-over even when it is refused. */
  GetVar = r1, SetVar = r2, StrAppend = r3, StrFree = r4, GetCallFrame = r5, FindCommandIndex = r6;
  GetCommand = r7, SplitArgs = r8, VectorFree = r9, SetResult = r10, Malloc = r11, Free = r12;
  ArrayGet = r13, ArraySet = r14, VectorAppend = r15, UnsetVar = r16, SetVarRef = r17;
  log_event("routines,");
  /* Any null routine refuses the hand-over with 0, since the commands here call through these
     pointers between them. */
  if (!r1 || !r2 || !r3 || !r4 || !r5 || !r6 || !r7 || !r8 || !r9 || !r10 || !r11 || !r12 || !r13 || !r14 || !r15 ||
      !r16 || !r17)
    return 0;
  return ZORIM_COMMON_ROUTINE_COUNT;
}
