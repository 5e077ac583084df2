/* Test plug-in built for another interface number: the loader must refuse it. */
#include "interp/zorim_plugin.h"

ZORIM_EXPORT long _get_interface_version(void) { return ZORIM_PLUGIN_INTERFACE + 1; }
ZORIM_EXPORT int _get_export_count(void) { return 0; }
