/* Test plug-in without the interface word: the loader must refuse it. */
#include "interp/zorim_plugin.h"

ZORIM_EXPORT int _get_export_count(void) { return 0; }
