/* Evaluation of script text: zorimEval, the array-subscript reader, the argument joiner, the
   substitution engine and its `subst` command. Valid C. */
#ifndef ZORIM_INTERP_EVAL_H
#define ZORIM_INTERP_EVAL_H

#include <stdint.h>

#include "interp/tokeniser.h"
#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Runs a script; the code of the last command that ended it (0 when it ran through). */
int zorimEval(zorimInterpreter* interp, const char* script, int16_t subst_only, int16_t keep_vars);

/* Reads the element `name`(subscript recorded in the parser) into *out (heap copy, caller
   frees): 0, or 1 after a report. */
int eval_resolve(zorimInterpreter* interp, const zorimParser* parser, const char* name, char** out);

/* The evaluator's argument joiner: *slot must be null on entry and receives the heap text
   (also returned). One word stands as it is; else "{}" for empty words, braces around words
   holding a blank, single blanks between. */
char* zorimJoinArgs(char** slot, int count, char** words);

/* The substitution engine of `subst`: a heap copy, caller frees; null when it failed or produced
   nothing. */
char* zorimSubstTemplate(zorimInterpreter* interp, const char* text, int variables, int commands,
                         int backslashes);

int32_t zorimCommandSubst(zorimInterpreter* interp, int32_t argc, char** argv, void* privdata);

#ifdef __cplusplus
}

namespace zorim {
// A first word that the evaluator takes as the result, without any call.
bool is_number_word(const char* word);
}  // namespace zorim
#endif

#endif
