// Reporting failures: the error reporter (::errorMsg and the debugging switches), the exception
// reporter of the catch blocks, the wrong-word-count table that leads to a command's help, and the
// console text that demohost writes through its own writer.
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

#ifdef __cplusplus
namespace zorim {
// Console text that demohost's command set writes through its own console writer (`Writes`) and
// the other sets with console_printf: the lines of `assert` and the evaluator's fault report.
void host_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The evaluator's fault report: zorimReportException's text for "zorimEval", through host_printf.
void report_eval_exception(const char* detail);
}  // namespace zorim
#endif
