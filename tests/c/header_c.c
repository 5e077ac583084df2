/* The public header used from C: records, return codes and a round trip through the interpreter. */
#include "interp/command_line.h"
#include "interp/preprocessor.h"
#include "interp/startup.h"
#include "interp/zorim.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  zorimInterpreter interp;
  /* The interpreter record is zeroed before zorimInitInterp fills it, and a failed init exits with
     1. */
  memset(&interp, 0, sizeof interp);
  if (zorimInitInterp(&interp) != 0) return 1;
  if (set_var(&interp, "x", "42", -1) != 0) return 2;
  zorimVar* v = zorimGetVar(&interp, "x", -1);
  /* The variable that set_var wrote must read back as the text "42" and carry the type
     ZORIM_VAR_AUTO. */
  if (!v || strcmp(v->val, "42") != 0 || v->type != ZORIM_VAR_AUTO) return 3;
  if (zorimSetResult(&interp, "done", 0) != 0 || strcmp(interp.result, "done") != 0) return 4;
  char* s = NULL;
  strappend(&s, "heap", 0);
  strfree(&s);
  /* Checks the layout C code sees: val must be the first field of zorimVar and level the first of
     zorimCallFrame, or the test exits with 5. */
  if (offsetof(zorimVar, val) != 0 || offsetof(zorimCallFrame, level) != 0) return 5;
  char* script = NULL;
  strappend(&script, "#define N 0x10\nset n N\n", 0);
  /* The #define line is dropped and N becomes 0x10; the rewrite then reports 1 and turns 0x10 into
     16, so exactly "set n 16" must remain. */
  if (zorimPreprocess(&script, "", 1, 1) <= 0 || zorimRewriteNumericLiterals(&script) != 1 || strcmp(script, "set n 16") != 0)
    return 6;
  strfree(&script);
  if (zorimSetPredefinedVars(&interp, 0, NULL) != 0 || !(v = zorimGetVar(&interp, "pi", -1)) || !v->is_constant)
    return 7;
  /* Storing zorimCommandLoop in a pointer of this exact type checks its C signature when the test
     compiles. */
  int (*command_loop)(zorimInterpreter*, const char*, const char*) = zorimCommandLoop;
  if (!command_loop || strcmp(zorimPromptTemplate, "$u@$h$s$k$g") != 0) return 8;
  zorimFreeInterp(&interp);
  puts("ok");
  return 0;
}
