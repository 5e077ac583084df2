/* The infix expression engine: the evaluator behind `expr` and conditions, the expression
   functions, the operator pre-pass `aop` and the decomposition into prefix commands. Valid C. */
#ifndef ZORIM_INTERP_EXPRESSIONS_H
#define ZORIM_INTERP_EXPRESSIONS_H

#include <stdint.h>

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Evaluation ---- */

/* Evaluates expression source (never a text with values spliced in). *value must be null on
   entry and receives a heap text (the caller frees it) or stays null. 0 on success, 1 on any
   failure, or the code of a failing bracketed command; also left in last_subst_code. */
int zorimEvalExpression(zorimInterpreter* interp, const char* text, char** value);
/* Evaluates the text at *cursor and moves the cursor past it; error (optional) receives 0, 1
   (empty), 3 (unknown operator), 4 (missing operand) or a failed operation's code. A heap text
   or null. */
char* zorimEvalInfix(zorimInterpreter* interp, char** cursor, int* error);
/* The cursor stands at (or before blanks in front of) the "(" of the argument list; on return at
   the closing ")". A heap text or null. */
char* zorimEvalFunction(zorimInterpreter* interp, const char* name, char** cursor);

/* ---- Operators and functions ---- */

int zorimOperatorArity(const char* text);
/* Reads the operator at the start of text into out (at least 3 bytes); null when the text does
   not start with one (an empty text gives out "" and length 0). *length counts the blanks
   skipped in front. */
char* zorimReadOperator(const char* text, char* out, int* length);
int zorimIsFunction(const char* name);
int zorimFunctionArity(const char* name);

typedef struct zorimExprFunction {
  const char* name;
  int32_t args;
} zorimExprFunction;
/* The function table: 41 rows; the last, "error", is known only to zorimFunctionArity. */
extern const zorimExprFunction zorimExprFunctionNames[41];

/* ---- Pre-pass and decomposition ---- */

/* 0: *text replaced by the rewritten text (a heap text, the old one freed) when it changes; 1: a
   run of more than two "+" or "-"; 2: nested too deeply (reported). */
int16_t aop(char** text);
/* 0 and the prefix form in *out (null on entry; a heap text for the caller), or 1. The macro
   table (or null) maps operands to their values. Folding evaluates in _pglobal_interp. */
int DecomposeExpression(const char* text, char** out, kv_list* macros);

int zorimEndsOpen(const char* text);
int zorimHasTopLevelComma(const char* text);
/* Parts between separators outside parentheses, empty parts dropped; *out must be null on entry
   (free with string_vector_free). The number of parts. */
int zorimSplitTopLevel(const char* text, char*** out, char separator);
int zorimIsConstantPrefix(const char* text);

#ifdef __cplusplus
}

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorim {

class CommandBatch;
void register_expression_commands(CommandBatch& batch);

// An expression function applied to argument values (0 to 2 of them); nullopt after a report
// when it gives no value.
struct ExpressionValue {
  std::string text;
  bool has = false;
  bool in_result = false;  // the interpreter's result was last written with exactly this text
};
// zorimEvalExpression, with `expr`'s pre-pass when `prepass` is set: the pre-pass code goes to
// *aop_code (a failure gives 1 with nothing run; a pre-pass that leaves nothing gives 0 and no
// value).
int eval_expression(zorimInterpreter* interp, const char* text, ExpressionValue& value, bool prepass,
                    int16_t* aop_code);

struct WordKeep;
// eval_expression with the pre-pass, for `expr`'s one literal word with keep-slot `keep`: the
// parsed form is kept on the word.
int eval_kept_expression(zorimInterpreter* interp, WordKeep& keep, const char* text, ExpressionValue& value,
                         int16_t* aop_code);
// `expr` of a literal word kept before (see eval_kept_expression) that is integers throughout,
// with nothing watching calls: evaluated on numbers as the general walk would, its value made the
// result. False, with nothing changed but lookups, otherwise. `numbers_checked`: the numbers kept
// beside its variables' texts were checked against them since code outside the core last ran.
bool integer_expression(zorimInterpreter* interp, WordKeep& keep, bool numbers_checked = false);

// DecomposeExpression with its two interpreters named: constant forms fold in `fold` (none: no
// folding), reports go to `report`.
bool decompose_expression(std::string_view text, std::string& out, kv_list* macros, zorimInterpreter* fold,
                          zorimInterpreter* report);

// False when running the prefix form would make an operand its command word (a name, a
// variable, or the result of a bracketed form followed by more texts): only one bracketed form,
// or a number as the result, may run.
bool prefix_runs_no_value(std::string_view prefix);

std::optional<std::string> apply_function(zorimInterpreter* interp, std::string_view name,
                                          std::span<const std::string> args);

}  // namespace zorim
#endif

#endif
