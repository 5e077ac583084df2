/* The source-position marker: the line the interpreter is working on, quoted by fatal and
   exception messages of the support library. 0 until the interpreter writes it. */
#ifndef ZORIM_SUPPORT_SOURCE_MARKER_H
#define ZORIM_SUPPORT_SOURCE_MARKER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

extern int32_t source_line_marker;

/* Back to 0, so unit tests start from a known state. */
void source_line_marker_reset(void);

#ifdef __cplusplus
}
#endif

#endif
