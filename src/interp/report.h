// Reporting failures: messages stored in ::errorMsg and printed by the switches.
#pragma once

#include "interp/zorim.h"

#ifdef __cplusplus
extern "C" {
#endif

int zorimReportError(zorimInterpreter* interp, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

#ifdef __cplusplus
}
#endif
