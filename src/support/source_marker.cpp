// The process-wide source-position marker (see source_marker.h).
#include "support/source_marker.h"

extern "C" {

int32_t source_line_marker = 0;

void source_line_marker_reset(void) { source_line_marker = 0; }

}  // extern "C"
