// Reporting failures: the error reporter (::errorMsg and the debugging switches), the exception
// reporter of the catch blocks, and the wrong-word-count table that leads to a command's help.
#pragma once

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

// printf-style; script text must go through "%s", never be the format.
int zorimReportError(zorimInterpreter* interp, const char* format, ...) __attribute__((format(printf, 2, 3)));
void zorimReportException(const char* name, const char* detail);
int32_t zorimWrongArgCount(zorimInterpreter* interp, int32_t argc, char** argv);

#ifdef __cplusplus
}
#endif
