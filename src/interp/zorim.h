/* Zorim embedding and plug-in interface: the interpreter records, return codes and routines.
   Valid C and C++; plug-ins read these records' fields directly, so their layout is fixed.
   Ownership: a char* a routine returns is either a heap copy the caller frees with free() or a
   borrowed text that lives as long as each declaration says. No C++ exception crosses this
   interface: a routine that cannot get memory answers its failure code. */
#ifndef ZORIM_H
#define ZORIM_H

#include <stdint.h>

#include "../support/heapstr.h"

#ifdef __cplusplus
class hash_table;
class Stack;
class kv_list;
extern "C" {
#else
typedef struct hash_table hash_table;
typedef struct Stack Stack;
typedef struct kv_list kv_list;
#endif

/* Return codes: index = code. */
enum {
  ZORIM_OK = 0,
  ZORIM_ERROR = 1,
  ZORIM_RETURN = 2,
  ZORIM_BREAK = 3,
  ZORIM_CONTINUE = 4,
  ZORIM_EXIT = 5,
  ZORIM_STOP = 6,
  ZORIM_GOTO = 7,
  ZORIM_DEFINED = 8
};

/* Variable type codes: index into the type-name table. */
enum {
  ZORIM_VAR_AUTO = 0,
  ZORIM_VAR_CONST = 1,
  ZORIM_VAR_ARRAY = 2,
  ZORIM_VAR_STRUCT = 3,
  ZORIM_VAR_FIELD = 4,
  ZORIM_VAR_POINTER = 5,
  ZORIM_VAR_VARIANT = 6,
  ZORIM_VAR_DICTIONARY = 7,
  ZORIM_VAR_STACK = 8,
  ZORIM_VAR_UNKNOWN = 9,
  ZORIM_VAR_LIST = 10
};

/* Error kinds reported by zorimSetErrorKind. */
enum {
  ZORIM_ERRKIND_NONE = 0,
  ZORIM_ERRKIND_SYNTAX = 1,
  ZORIM_ERRKIND_EXPECTED_INTEGER = 2,
  ZORIM_ERRKIND_STACK_OVERFLOW = 3,
  ZORIM_ERRKIND_VELEMENT = 4,
  ZORIM_ERRKIND_MEMORY = 5,
  ZORIM_ERRKIND_STRUCT_MEMBER = 6,
  ZORIM_ERRKIND_ERROR = 7
};

typedef struct zorimVar {
  /* Value text; "<array>" / "<stack>" for containers. A host or plug-in may change it, in place
     or by a new heap block (the old one freed with free()), and must then call
     zorimPropagateValue(var) before the interpreter runs anything again: the interpreter keeps
     the text's length, and the number it reads as, beside the record. Where that call is missed
     the interpreter checks what it cheaply can before using them (a kept number against the
     text's digits, a length against the text's first bytes); it cannot see every change. */
  char* val;
  char* name;           /* without a leading "::" */
  int32_t type;         /* ZORIM_VAR_* */
  int32_t size;         /* byte length of a binary value, or struct/member size */
  uint8_t is_pointer;
  uint8_t is_constant;
  uint8_t is_protected;
  uint8_t ignore_case;  /* array element lookups ignore case */
  kv_list* list;        /* struct member list */
  unsigned char variant[16];
  int32_t level;        /* level of the frame the record was created in */
  struct zorimVar* parent; /* for a link: the variable it stands for */
  Stack* stack;         /* stack variables */
  hash_table* table;    /* arrays and dictionaries */
  struct zorimVar* next;
  uint8_t changed;      /* set by every write; polled by vwait */
  char* subscript;      /* link to one array element: its key in the parent's table */
} zorimVar;

typedef struct zorimCallFrame {
  int32_t level;
  int32_t argc;
  char** argv;
  zorimVar* vars;
  struct zorimCallFrame* parent;
  char* proc_name;
} zorimCallFrame;

struct zorimInterpreter;
typedef int32_t (*zorimHandler)(struct zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

typedef struct zorimCmd {
  char* name;
  zorimHandler handler;
  void* privdata;
  int16_t isproc;
} zorimCmd;

typedef struct zorimInterpreter {
  int32_t level;
  zorimCallFrame* callframe;
  zorimCmd* commands;
  int32_t command_count;
  int16_t sorted;
  char* result;
  int32_t result_length;
  uint32_t commands_run;
  char* trace_text;
  int16_t trace_on;
  char** trace_names;
  int32_t trace_count;
  int16_t watch_on;
  char** watch_names;
  int32_t watch_count;
  int32_t last_subst_code;
  int32_t result_kind;
} zorimInterpreter;

/* The most recently initialised interpreter. */
extern zorimInterpreter* _pglobal_interp;

/* Interpreter record, call frames and return codes. */
int zorimInitInterp(zorimInterpreter* interp);
int zorimFreeInterp(zorimInterpreter* interp);
int zorimSetResult(zorimInterpreter* interp, const char* text, int32_t length);
/* Borrowed: the frame lives until it is dropped. */
zorimCallFrame* zorimGetCallFrame(zorimInterpreter* interp, int32_t level);
/* Borrowed: a static name. */
const char* zorimReturnCodeName(zorimInterpreter* interp, int code);
int zorimSetErrorKind(zorimInterpreter* interp, int kind, const char* text);
const char* zorimTypeName(int type); /* borrowed: a static name */
zorimCallFrame* zorimPushCallFrame(zorimInterpreter* interp, const char* proc_name);
int zorimDropCallFrame(zorimInterpreter* interp);

/* Variables. A zorimVar* handed out is borrowed until the variable is unset or its frame dropped. */
zorimVar* zorimGetVar(zorimInterpreter* interp, const char* name, int32_t level);
zorimVar* zorimGetVarGlob(zorimInterpreter* interp, const char* pattern, int nocase, int32_t level);
int set_var(zorimInterpreter* interp, const char* name, const char* value, int32_t level);
int zorimCreateConst(zorimInterpreter* interp, const char* name, const char* value, int is_protected, int overwrite);
int zorimVarExists(zorimInterpreter* interp, const char* name);
int zorimSetVarType(zorimInterpreter* interp, const char* name, int32_t type);
int zorimSetVarSize(zorimInterpreter* interp, const char* name, int32_t size);
int zorimSetVarPointerFlag(zorimInterpreter* interp, const char* name, int on);
/* After any change to var->val from outside the interpreter (see zorimVar): copies the text to
   every variable along the parent chain (or into the array element a link stands for), sets their
   `changed`, and makes the interpreter forget what it kept beside the old text. */
void zorimPropagateValue(zorimVar* var);
int zorimSetVarRef(zorimInterpreter* interp, const char* name, const char* value, int complain);
/* Borrowed: the variable's own value, until the variable next changes. */
const char* zorimResolveName(zorimInterpreter* interp, const char* text);
/* Heap copies, caller frees (null when nothing was substituted). */
char* zorimSubstVars(zorimInterpreter* interp, const char* text);
char* zorimSubstVarToken(zorimInterpreter* interp, const char* token);
/* Removes a plain, struct or field variable (a link alone): 1, or 0 when there is none such. */
int16_t zorimUnsetVar(zorimInterpreter* interp, const char* name);

/* List text: the word splitter that plug-ins also receive. *out must be null on entry; the
   words (null for an empty quoted or braced word) are freed with string_vector_free.
   Further list routines are in list_text.h. */
int zorimSplitArgs(const char* text, char*** out, int16_t count_only, int reserved);

#ifdef __cplusplus
}
#endif

/* ---- Command table and registration ----
   Entries stay sorted by name (first byte signed, then unsigned bytes); lookups are binary
   searches. An entry handed out by zorimGetCommand lives only until the table next changes. */
#ifdef __cplusplus
extern "C" {
#endif

/* Command sets a host can register. The older sets also end messages with "\n" alone. */
enum {
  ZORIM_COMMANDS_CURRENT = 0,
  ZORIM_COMMANDS_OLDER = 1,         /* mnemo */
  ZORIM_COMMANDS_OLDER_DEMOHOST = 2 /* demohost: the older set with its own puts and newline */
};

int zorimRegisterCommand(zorimInterpreter* interp, const char* name, zorimHandler handler, void* privdata,
                         int16_t isproc);
zorimCmd* zorimGetCommand(zorimInterpreter* interp, const char* name);
int32_t zorimFindCommandIndex(const zorimCmd* table, int32_t count, const char* name);
int zorimCompareCommands(const zorimCmd* a, const zorimCmd* b);
int zorimRemoveCommand(zorimInterpreter* interp, const char* name);
int zorimRemoveCommandsByHandler(zorimInterpreter* interp, zorimHandler handler);
/* Borrowed: the entry's name, until the table next changes. */
const char* zorimCommandNameByHandler(zorimInterpreter* interp, zorimHandler handler);
int32_t zorimCountCommandsByPrivdata(zorimInterpreter* interp, const void* privdata);
int zorimFreeCommands(zorimInterpreter* interp);
int zorimRegisterCoreCommands(zorimInterpreter* interp, int16_t no_exit, int command_set);

/* The configuration file (section "Config") that `option ... reset` and `autoexec` read; none
   until a host sets one. Null or "" sets none. */
int zorimSetConfigPath(const char* path);

#ifdef __cplusplus
}
#endif

#endif
