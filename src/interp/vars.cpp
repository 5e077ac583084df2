// Variables: lookups, the low-level writer, constants, field setters and the reference setter `set` uses.
#include "interp/report.h"
#include "interp/result.h"
#include "interp/var_payload.h"
#include "interp/var_store.h"
#include "interp/zorim.h"

#include <cstring>
#include <string>
#include <string_view>

namespace zorim {

void set_result_copy(zorimInterpreter* interp, const char* text) {
  if (interp) assign_text(&interp->result, text);
}

}  // namespace zorim

namespace {

using zorim::assign_text;
using zorim::var_target;

// The frame a name addresses: "::" (removed) or a level other than -1 mean the global frame.
zorimCallFrame* scope_of(zorimInterpreter* interp, const char*& name, int32_t level) {
  if (std::strncmp(name, "::", 2) == 0) {
    name += 2;
    return zorim::frame_global(interp->callframe);
  }
  return level != -1 ? zorim::frame_global(interp->callframe) : interp->callframe;
}

// A link reads through to its target on every read; an empty target reads as "{}".
// False when the target was unset: the link then reads as not found.
bool refresh_link(zorimVar* var) {
  if (!var->parent) return true;
  if (zorim::var_target_gone(var)) return false;
  if (var->subscript) return true;  // element links read the element itself
  const char* value = var_target(var)->val;
  assign_text(&var->val, value && *value ? value : "{}");
  return true;
}

// Makes a link whose target was unset usable for a write: the target comes back in its own frame,
// or, when that frame is gone, the link becomes a plain variable.
void revive_target(zorimVar* var) {
  if (!zorim::var_target_gone(var)) return;
  zorimVar* target = var_target(var);
  if (!zorim::frame_relist(target)) zorim::var_link(var, nullptr);
}

bool write_chain(zorimVar* var, const char* value) {
  revive_target(var);
  const auto len = static_cast<int32_t>(std::strlen(value));
  for (zorimVar* p = var->parent; p; p = p->parent) {
    if (!assign_text(&p->val, value)) return false;
    p->changed = 1;
    p->size = len;
  }
  if (!assign_text(&var->val, value)) return false;
  var->changed = 1;
  return true;
}

zorimVar* lookup(zorimInterpreter* interp, const char* name, int32_t level, bool refresh) {
  if (!interp || !name || !*name) return nullptr;
  if (!interp->callframe) {
    zorimReportError(interp, "getvar: NULL callframe\r\n");
    return nullptr;
  }
  zorimCallFrame* frame = scope_of(interp, name, level);
  zorimVar* var = zorim::frame_find(frame, name);
  if (var && refresh && !refresh_link(var)) return nullptr;
  return var;
}

}  // namespace

extern "C" {

zorimVar* zorimGetVar(zorimInterpreter* interp, const char* name, int32_t level) {
  return lookup(interp, name, level, true);
}

int set_var(zorimInterpreter* interp, const char* name, const char* value, int32_t /*level*/) {
  if (!interp || !name || !*name || !interp->callframe) return 1;
  if (!value) value = "";
  zorimCallFrame* frame = scope_of(interp, name, -1);
  if (!*name) return 1;
  zorimVar* var = zorim::frame_find(frame, name);
  if (!var) {
    var = zorim::frame_push_new(frame, name);
    if (!var || !assign_text(&var->val, value)) {
      if (var) zorim::frame_remove(var);
      return 1;
    }
    var->changed = 1;
    return 0;
  }
  const int32_t type = var_target(var)->type;
  if (var->type == ZORIM_VAR_AUTO && type == ZORIM_VAR_AUTO) return write_chain(var, value) ? 0 : 1;
  const int32_t shown = type == ZORIM_VAR_AUTO ? var->type : type;
  if (shown == ZORIM_VAR_DICTIONARY) {
    zorimReportError(interp, "set_var: Can't assign to '%s' (type %s)\r\n", name, zorimTypeName(shown));
  } else {
    zorimReportError(interp, "set_var: Bad variable type '%s' (type %s)\r\n", name, zorimTypeName(shown));
  }
  return 1;
}

int zorimCreateConst(zorimInterpreter* interp, const char* name, const char* value, int is_protected,
                     int overwrite) {
  if (!interp || !name || !*name || !interp->callframe) return 1;
  if (!value) value = "";
  zorimCallFrame* frame = scope_of(interp, name, -1);
  if (!*name) return 1;
  zorimVar* var = zorim::frame_find(frame, name);
  if (var && !overwrite) {
    zorimReportError(interp, "%s: Variable '%s' already exists\r\n", "const", name);
    return 1;
  }
  bool fresh = !var;
  if (fresh && !(var = zorim::frame_push_new(frame, name))) return 1;
  if (!assign_text(&var->val, value)) {
    if (fresh) zorim::frame_remove(var);
    return 1;
  }
  var->is_constant = 1;
  var->is_pointer = 0;
  var->is_protected = is_protected ? 1 : 0;
  var->changed = 0;
  if (fresh) var->level = 0;
  return 0;
}

int zorimVarExists(zorimInterpreter* interp, const char* name) {
  return zorimGetVar(interp, name, -1) ? 1 : 0;
}

int zorimSetVarType(zorimInterpreter* interp, const char* name, int32_t type) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (var) var->type = type;
  return var ? 1 : 0;
}

int zorimSetVarSize(zorimInterpreter* interp, const char* name, int32_t size) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (var) var->size = size;
  return var ? 1 : 0;
}

int zorimSetVarPointerFlag(zorimInterpreter* interp, const char* name, int on) {
  zorimVar* var = zorimGetVar(interp, name, -1);
  if (var) var->is_pointer = on ? 1 : 0;
  return var ? 1 : 0;
}

void zorimPropagateValue(zorimVar* var) {
  if (!var) return;
  for (zorimVar* p = var->parent; p; p = p->parent) {
    if (p != var) assign_text(&p->val, var->val);
    p->changed = 1;
  }
  var->changed = 1;
}

int zorimSetVarRef(zorimInterpreter* interp, const char* name, const char* value, int complain) {
  if (!interp || !name) return 1;
#define ZORIM_COMPLAIN(...) \
  do {                      \
    if (complain) zorimReportError(interp, __VA_ARGS__); \
  } while (0)
  if (const char* open = std::strchr(name, '(')) {
    const char* close = std::strchr(open, ')');
    if (!close || close == open + 1) {
      ZORIM_COMPLAIN("%s: Syntax error '%s'\r\n", "set", name);
      return 1;
    }
  }
  zorimVar* var = lookup(interp, name, -1, false);
  if (!value) {
    if (var && refresh_link(var)) {
      zorimVar* target = var_target(var);
      const char* text = "";
      if (target->type == ZORIM_VAR_AUTO && !target->is_pointer) text = var->val ? var->val : "";
      else if (target->type == ZORIM_VAR_STRUCT) text = "<struct>";
      zorim::set_result_copy(interp, text);
      return 0;
    }
    ZORIM_COMPLAIN("%s: Variable '%s' not found\r\n", "set", name);
    zorim::set_result_copy(interp, "");
    return 1;
  }
  if (var) {
    zorimVar* target = var_target(var);
    if (target->type == ZORIM_VAR_DICTIONARY && !target->is_constant) {
      // The dictionary's owner turns into a plain variable; a link never frees it on its own.
      zorim::release_var_payload(target);
      target->type = ZORIM_VAR_AUTO;
      strfree(&target->subscript);
      if (var->type == ZORIM_VAR_DICTIONARY) var->type = ZORIM_VAR_AUTO;
    }
    if (target->type == ZORIM_VAR_AUTO && !target->is_pointer && !target->is_constant &&
        var->type == ZORIM_VAR_AUTO && !var->is_constant) {
      if (!write_chain(var, value)) return 1;
      var->size = static_cast<int32_t>(std::strlen(value));
      zorim::set_result_copy(interp, value);
      return 0;
    }
    const zorimVar* shown = var->is_constant || var->type != ZORIM_VAR_AUTO ? var : target;
    ZORIM_COMPLAIN("%s: Variable type %s object '%s' not handled\r\n", "set",
                   shown->is_constant ? "const" : zorimTypeName(shown->type), name);
    return 1;
  }
  if (set_var(interp, name, value, -1) != 0) {
    ZORIM_COMPLAIN("%s: Unexpected error\r\n", "set");
    return 1;
  }
  zorim::set_result_copy(interp, value);
  return 0;
#undef ZORIM_COMPLAIN
}

}  // extern "C"
