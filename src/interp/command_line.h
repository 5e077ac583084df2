/* The interactive command line: prompt, one typed line at a time through the preprocessor and
   the evaluator, and a status line with each line's return code. Valid C. */
#ifndef ZORIM_INTERP_COMMAND_LINE_H
#define ZORIM_INTERP_COMMAND_LINE_H

#include <stdint.h>

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Runs until a line ends with code 5 (exit) or the input ends; answers the numeric value of the
   last non-empty result (0 when none). host: the text $h shows; prompt_template null or "" for
   the plain prompt. (C++ also knows the `loop` command's handler by this name: an overload.) */
int zorimCommandLoop(zorimInterpreter* interp, const char* host, const char* prompt_template);

#ifdef __cplusplus
}

#include <string>

namespace zorim {

// The prompt template with its $ escapes replaced (without the blank that follows it).
std::string expand_prompt(zorimInterpreter* interp, const char* host, const char* prompt_template);

// A result's leading integer, saturated to 32 bits; 0 when it starts with none.
int32_t leading_int32(const char* text);

}  // namespace zorim
#endif

#endif
