/* The plug-in interface: what a plug-in library exports and the 17 interpreter routines `lib`
   hands it. Valid C; a plug-in includes this header alone.

   A plug-in exports (with ZORIM_EXPORT, C linkage):
     _get_interface_version  must return ZORIM_PLUGIN_INTERFACE (ZORIM_PLUGIN_DEFINE_INTERFACE()
                             writes it); a library without it, or built for another number, is
                             refused before any other entry point runs.
     _lib_init               called once after loading, before any command is registered and
                             before the routines arrive: it must not call them.
     _get_command_list, _get_function_list, _get_export_count
                             parallel lists: command i is registered with the function exported
                             under function name i as its handler. Null names are skipped.
     _get_dll_version        version times 100; _get_dll_date and _get_dll_comment texts.
     _export_common_routines receives the 17 routines in the order below and returns 17; any
                             other answer undoes the load.
     _lib_cleanup            called with 0 before `lib name -unload` releases the library.
   Every entry point is optional except the interface word.

   Ownership: texts zorimArrayGet hands out and entries zorimGetCommand returns are borrowed from
   the interpreter (they live until the variable or the command table next changes); heap strings
   (strappend, zorimSplitArgs' words, string vectors) are malloc'd and released with the routines
   handed over. Only the 17 routines reach the interpreter: a plug-in links nothing else of it.
   A crash inside a plug-in takes the process with it; C++ exceptions are caught at the border.

   ZORIM_PLUGIN_INTERFACE rises with any change to the records of zorim.h, to a routine's type or
   to a header a plug-in compiles against; a core test pins the record layout to this number. */
#ifndef ZORIM_PLUGIN_H
#define ZORIM_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#include "zorim.h"

#define ZORIM_PLUGIN_INTERFACE 1L
#define ZORIM_COMMON_ROUTINE_COUNT 17

#if defined(__GNUC__)
#define ZORIM_EXPORT __attribute__((visibility("default")))
#else
#define ZORIM_EXPORT
#endif

#ifdef __cplusplus
#define ZORIM_PLUGIN_C extern "C"
#else
#define ZORIM_PLUGIN_C
#endif

/* Defines the interface word every plug-in must export. */
#define ZORIM_PLUGIN_DEFINE_INTERFACE() \
  ZORIM_PLUGIN_C ZORIM_EXPORT long _get_interface_version(void) { return ZORIM_PLUGIN_INTERFACE; }

#ifdef __cplusplus
extern "C" {
#endif

/* The routines, in the order _export_common_routines receives them. */
typedef zorimVar* (*zorimGetVarFn)(zorimInterpreter* interp, const char* name, int32_t level);          /* 1 */
typedef int (*zorimSetVarFn)(zorimInterpreter* interp, const char* name, const char* value, int32_t level); /* 2 */
typedef char* (*zorimStrAppendFn)(char** p, const char* text, int n);                                    /* 3 */
typedef char* (*zorimStrFreeFn)(char** p);                                                               /* 4 */
typedef zorimCallFrame* (*zorimGetCallFrameFn)(zorimInterpreter* interp, int32_t level);                /* 5 */
typedef int32_t (*zorimFindCommandIndexFn)(const zorimCmd* table, int32_t count, const char* name);     /* 6 */
typedef zorimCmd* (*zorimGetCommandFn)(zorimInterpreter* interp, const char* name);                     /* 7 */
typedef int (*zorimSplitArgsFn)(const char* text, char*** out, int16_t count_only, int reserved);       /* 8 */
typedef int (*zorimStringVectorFreeFn)(char*** items, int count);                                       /* 9 */
typedef int (*zorimSetResultFn)(zorimInterpreter* interp, const char* text, int32_t length);            /* 10 */
typedef void* (*zorimMallocFn)(size_t size);                                                             /* 11 */
typedef void (*zorimFreeFn)(void* block);                                                                /* 12 */
typedef int16_t (*zorimArrayGetFn)(zorimInterpreter* interp, const char* name, const char* key, char** out,
                                   int16_t nocase);                                                      /* 13 */
typedef int (*zorimArraySetFn)(zorimInterpreter* interp, const char* name, const char* key, const char* value,
                               int reserved, int16_t is_protected, int16_t nocase);                      /* 14 */
typedef int (*zorimStringVectorAppendFn)(char*** items, int count, char** src, int n, int cap);         /* 15 */
typedef int16_t (*zorimUnsetVarFn)(zorimInterpreter* interp, const char* name);                         /* 16 */
typedef int (*zorimSetVarRefFn)(zorimInterpreter* interp, const char* name, const char* value, int complain); /* 17 */

/* The entry points. */
typedef long (*zorimInterfaceVersionFn)(void);
typedef void (*zorimLibInitFn)(void);
typedef char** (*zorimNameListFn)(void);
typedef int (*zorimExportCountFn)(void);
typedef int (*zorimDllVersionFn)(void);
typedef const char* (*zorimDllTextFn)(void);
typedef void (*zorimLibCleanupFn)(int reserved);
typedef int (*zorimExportCommonRoutinesFn)(zorimGetVarFn, zorimSetVarFn, zorimStrAppendFn, zorimStrFreeFn,
                                           zorimGetCallFrameFn, zorimFindCommandIndexFn, zorimGetCommandFn,
                                           zorimSplitArgsFn, zorimStringVectorFreeFn, zorimSetResultFn,
                                           zorimMallocFn, zorimFreeFn, zorimArrayGetFn, zorimArraySetFn,
                                           zorimStringVectorAppendFn, zorimUnsetVarFn, zorimSetVarRefFn);

/* The routines held together, for plug-ins that keep them in one record. */
typedef struct zorimCommonRoutines {
  zorimGetVarFn get_var;
  zorimSetVarFn set_var;
  zorimStrAppendFn str_append;
  zorimStrFreeFn str_free;
  zorimGetCallFrameFn get_call_frame;
  zorimFindCommandIndexFn find_command_index;
  zorimGetCommandFn get_command;
  zorimSplitArgsFn split_args;
  zorimStringVectorFreeFn string_vector_free;
  zorimSetResultFn set_result;
  zorimMallocFn malloc;
  zorimFreeFn free;
  zorimArrayGetFn array_get;
  zorimArraySetFn array_set;
  zorimStringVectorAppendFn string_vector_append;
  zorimUnsetVarFn unset_var;
  zorimSetVarRefFn set_var_ref;
} zorimCommonRoutines;

#ifdef __cplusplus
}
#endif

/* Defines _export_common_routines storing the routines into `record` (a zorimCommonRoutines);
   it answers 17 only when none is null. */
#define ZORIM_PLUGIN_DEFINE_EXPORT(record)                                                                        \
  ZORIM_PLUGIN_C ZORIM_EXPORT int _export_common_routines(                                                        \
      zorimGetVarFn r1, zorimSetVarFn r2, zorimStrAppendFn r3, zorimStrFreeFn r4, zorimGetCallFrameFn r5,          \
      zorimFindCommandIndexFn r6, zorimGetCommandFn r7, zorimSplitArgsFn r8, zorimStringVectorFreeFn r9,           \
      zorimSetResultFn r10, zorimMallocFn r11, zorimFreeFn r12, zorimArrayGetFn r13, zorimArraySetFn r14,          \
      zorimStringVectorAppendFn r15, zorimUnsetVarFn r16, zorimSetVarRefFn r17) {                                 \
    zorimCommonRoutines given = {r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15, r16, r17};    \
    record = given;                                                                                               \
    return r1 && r2 && r3 && r4 && r5 && r6 && r7 && r8 && r9 && r10 && r11 && r12 && r13 && r14 && r15 && r16 && \
                   r17                                                                                            \
               ? ZORIM_COMMON_ROUTINE_COUNT                                                                       \
               : 0;                                                                                               \
  }

/* Defines the name lists, count, version, date and comment entry points of a plug-in whose
   command i runs the exported function functions[i]. */
#define ZORIM_PLUGIN_DEFINE_MODULE(commands, functions, version, date, comment)                     \
  ZORIM_PLUGIN_C ZORIM_EXPORT char** _get_command_list(void) { return commands; }                   \
  ZORIM_PLUGIN_C ZORIM_EXPORT char** _get_function_list(void) { return functions; }                 \
  ZORIM_PLUGIN_C ZORIM_EXPORT int _get_export_count(void) { return (int)(sizeof commands / sizeof commands[0]); } \
  ZORIM_PLUGIN_C ZORIM_EXPORT int _get_dll_version(void) { return version; }                        \
  ZORIM_PLUGIN_C ZORIM_EXPORT const char* _get_dll_date(void) { return date; }                      \
  ZORIM_PLUGIN_C ZORIM_EXPORT const char* _get_dll_comment(void) { return comment; }

/* Sets "<head> '<word>'" (or head alone for a null word) as the result; code 1. */
static inline int32_t zorim_plugin_fail(const zorimCommonRoutines* api, zorimInterpreter* interp, const char* head,
                                        const char* word) {
  char* message = 0;
  api->str_append(&message, head, -1);
  if (word) {
    api->str_append(&message, " '", -1);
    api->str_append(&message, word, -1);
    api->str_append(&message, "'", -1);
  }
  api->set_result(interp, message ? message : head, 0);
  api->str_free(&message);
  return ZORIM_ERROR;
}

#endif
