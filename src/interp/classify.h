/* What kind of value a text holds, the character tests behind it, element-reference text, and the
   display helpers of the introspection commands (control characters shown, program listings). */
#ifndef ZORIM_INTERP_CLASSIFY_H
#define ZORIM_INTERP_CLASSIFY_H

#include <stdint.h>

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Smallest buffer zorimClassifyValue writes into. */
#define ZORIM_CLASSIFY_BUFFER 256

/* Writes "empty", "float", "hexint", "binary", "octal", "integer", "int64", "list", "sci" or
   "string" into out; 0 (nothing written) for a null text or a buffer under 256 characters. */
int16_t zorimClassifyValue(const char* text, char* out, int out_size);

/* 1 when every character is a digit of that base (also for ""), else 0; null gives 0. */
int zorimIsOctalDigits(const char* text);
int zorimIsBinaryDigits(const char* text);
int zorimIsHexDigits(const char* text);

/* A mantissa of digits and + - . holding at least one digit, 'e' or 'E', then a non-empty
   exponent of digits and + - . ("1e5", "-2.5E+3"); "1e", "e5" and "12" are not. */
int zorimIsScientific(const char* text);

/* ?$?name(key): the name starts with a letter, '&', '.' or '_', and at least one character lies
   between the '(' and a later ')'. */
int zorimIsElementRef(const char* text);

/* printf-style into 1024 characters, written to standard output byte by byte: BEL as a blank,
   every other byte below 32 and every byte above 127 as `substitute` in red. Answers the length
   of the formatted text (0 for a null or empty format). */
int zorimPrintShowingControls(char substitute, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* Shows program lines in the paged viewer, keywords (the command names and the script's own
   procedures) coloured; end_mark shows line ends, paged waits between pages. Answers the
   viewer's last key (27 when closed with Esc, 0 when there was nothing to show). */
int zorimListProgram(zorimInterpreter* interp, char** lines, int count, int16_t end_mark, int16_t paged);

#ifdef __cplusplus
}

#include <string>
#include <vector>

namespace zorim {

// The listing's keywords: every command name in table order, then "#name" for each "proc name"
// in the program text; longest first, so longer words are coloured before their prefixes.
std::vector<std::string> program_keywords(const zorimInterpreter* interp, char** lines, int count);

}  // namespace zorim
#endif

#endif
