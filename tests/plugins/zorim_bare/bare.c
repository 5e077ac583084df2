/* Test plug-in with the interface word and nothing else. */
#include "interp/zorim_plugin.h"

ZORIM_PLUGIN_DEFINE_INTERFACE()
