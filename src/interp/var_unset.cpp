// zorimUnsetVar: takes one plain, struct or field variable out of its frame. A link goes alone;
// the variable it stands for stays.
#include "interp/var_store.h"
#include "interp/zorim.h"

#include <cstring>

extern "C" int16_t zorimUnsetVar(zorimInterpreter* interp, const char* name) {
  if (!interp || !name || !*name || !interp->callframe) return 0;
  zorimCallFrame* frame = interp->callframe;
  if (std::strncmp(name, "::", 2) == 0) {
    name += 2;
    frame = zorim::frame_global(frame);
  }
  zorimVar* var = zorim::frame_find(frame, name);
  if (!var) return 0;
  if (var->type != ZORIM_VAR_AUTO && var->type != ZORIM_VAR_STRUCT && var->type != ZORIM_VAR_FIELD) return 0;
  zorim::frame_remove(var);
  return 1;
}
