/* Array elements, the const/case flags of array variables and the text form of dictionaries. */
#ifndef ZORIM_INTERP_ARRAYS_H
#define ZORIM_INTERP_ARRAYS_H

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

int zorimArraySet(zorimInterpreter* interp, const char* name, const char* key, const char* value, int reserved,
                  int16_t is_protected, int16_t nocase);
int zorimArraySetRef(zorimInterpreter* interp, const char* ref, const char* value, int reserved,
                     int16_t is_protected, int16_t nocase);
/* *out is borrowed: the element's own text, until the array next changes. */
int16_t zorimArrayGet(zorimInterpreter* interp, const char* name, const char* key, char** out, int16_t nocase);
int16_t zorimArrayGetRef(zorimInterpreter* interp, const char* ref, char** out, int16_t nocase);
/* Heap copy, caller frees; null when the reference reads nothing. */
char* zorimArraySubstRef(zorimInterpreter* interp, const char* text);
/* Borrowed until the variable is unset or its frame dropped. */
zorimVar* zorimArrayFindVar(zorimInterpreter* interp, const char* ref);
int zorimVarConstOn(zorimInterpreter* interp, const char* name);
int zorimVarConstOff(zorimInterpreter* interp, const char* name);
int zorimVarNocaseOn(zorimInterpreter* interp, const char* name);
char* zorimDictToList(zorimInterpreter* interp, zorimVar* var); /* heap copy, caller frees */
int zorimDictClear(zorimInterpreter* interp, const char* name);
/* Creates `name` as an empty array sized for `elements` so that filling it never regrows the
   table; 1 when made, 0 when the name exists already, the count is small or memory is short. */
int zorimArrayReserve(zorimInterpreter* interp, const char* name, int32_t elements);
int zorimForceUnsetVar(zorimInterpreter* interp, const char* name);

#ifdef __cplusplus
}

namespace zorim {
// Makes a record that holds no table an empty array; false when it holds another kind of value.
bool make_array(zorimVar* var);
}  // namespace zorim
#endif

#endif
