/* Test plug-in with a symbol nothing defines: binding it at load time fails. */
#include "interp/zorim_plugin.h"

extern int zorim_symbol_nobody_defines(void);

ZORIM_PLUGIN_DEFINE_INTERFACE()

ZORIM_EXPORT int _get_export_count(void) { return zorim_symbol_nobody_defines(); }
