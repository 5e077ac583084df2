/* The macro preprocessor that runs over script text brought in from outside (hosts, source, load,
   the command line), and the rewrite of base-prefixed number literals that follows it. Valid C. */
#ifndef ZORIM_INTERP_PREPROCESSOR_H
#define ZORIM_INTERP_PREPROCESSOR_H

#include <stdint.h>

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the pass hands back to its driver. Every field points to where the value goes; a null
   field is not written. Lines are 1-based line numbers except line_count (line feeds consumed)
   and error_line (that count when an error stopped the pass). */
typedef struct zorimPreprocessReport {
  int32_t* brace_balance;   /* openings minus closings, outside double quotes */
  int32_t* bracket_balance;
  int32_t* paren_balance;
  int32_t* quote_count;
  int32_t* if_depth;
  int32_t* open_brace_line;  /* innermost brace still open, else the one the last "}" matched */
  int32_t* close_brace_line;
  int32_t* open_bracket_line;
  int32_t* close_bracket_line;
  int32_t* directive_line;
  int32_t* line_count;
  int32_t* error_line;
  int16_t* bad_escape;
  int32_t* status;          /* 0, -11 (a comment without its end), -12 (#exit) or -13 (an
                               expression group refused) */
  int16_t* error_recorded;  /* an error stopped the pass, on whatever line (error_line may be 0) */
} zorimPreprocessReport;

/* The running script file that source and load keep; "" when none. Holds a whole path
   (ZORIM_MAX_PATH and the terminator): a longer one is not kept rather than cut. */
#define ZORIM_SCRIPT_PATH_SIZE 4097
extern char zorimScriptPath[ZORIM_SCRIPT_PATH_SIZE];

/* Replaces *script (a heap string) by its preprocessed text. Result: the new length when above
   0; 0 when the text was or became empty; negative on failure: -1 open or nested #if, -2 #endif
   too many, -3 bad escape, -4 odd quotes, -5 braces, -6 brackets, -7 parentheses, -8 the pass
   gave no text, -9 an error line, -10 no text, -11 a comment without its end (the text becomes
   empty), -12 #exit, -13 an expression group refused.
   caller and reserved are not used. */
int zorimPreprocess(char** script, const char* caller, int16_t evaluate, int16_t reserved);

/* The pass itself: the new text (also stored through script), or null when it stopped on an
   error that leaves the text unchanged. report may be null. */
char* zorimPreprocessPass(char** script, zorimPreprocessReport* report, int16_t evaluate);

/* Word-wise substitution of macro values into *text (replaced by a new heap string, which is
   returned); null and no change for a null or empty text or a null table. */
char* zorimMacroSubstWords(char** text, kv_list* macros);

/* Rewrites 0x/&h, 0b/&b and 0o literals outside double quotes into decimal; *script is
   replaced by a new heap string. 1 when rewritten, 0 when *script was null. */
int16_t zorimRewriteNumericLiterals(char** script);

#ifdef __cplusplus
}
#endif

#endif
