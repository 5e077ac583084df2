// Removing variables: zorimUnsetVar, zorimReleaseStruct and the release routines behind unset,
// clear, the forced removal and a frame drop.
#include "interp/var_unset.h"

#include "interp/messages.h"
#include "interp/report.h"
#include "interp/addresses.h"
#include "interp/value_store.h"
#include "interp/var_payload.h"
#include "interp/var_store.h"
#include "support/kv_list.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace zorim {

namespace {

zorimCallFrame* frame_of(zorimVar* var) {
  FrameNode* owner = node_of(var)->owner;
  return owner ? &owner->rec : nullptr;
}

// A listed member: a node whose key is the member record itself.
zorimVar* member_of(const kv_node* node) {
  return (node->key_tag & 63) == KV_INT ? reinterpret_cast<zorimVar*>(node->key) : nullptr;
}

// `keep_text`: the record is about to be released, which keeps its text's block for the next record.
void clear_record(zorimVar* var, bool keep_text = false) {
  before_value_change(var);
  release_var_payload(var);
  if (!keep_text) {
    std::free(var->val);
    var->val = nullptr;
  }
  std::free(var->subscript);
  var->subscript = nullptr;
  var->type = ZORIM_VAR_AUTO;
  var->size = 0;
  var->is_pointer = 0;
  var->is_constant = 0;
  var->is_protected = 0;
  var->ignore_case = 0;
}

// The record a name addresses in the current scope ("::": the global frame), byte-exact.
zorimVar* find_named(zorimInterpreter* interp, const char* name) {
  if (!interp || !interp->callframe || !name) return nullptr;
  zorimCallFrame* frame = interp->callframe;
  if (std::strncmp(name, "::", 2) == 0) {
    name += 2;
    frame = frame_global(frame);
  }
  return *name ? frame_find(frame, name) : nullptr;
}

bool is_struct_with_members(const zorimVar* var) {
  return !var->parent && var->type == ZORIM_VAR_STRUCT && var->list;
}

}  // namespace

void remove_record(zorimVar* var) {
  if (!var) return;
  // Listed and held by its frame alone, it is released at once.
  if (!var->parent) clear_record(var, var_holds(var) == 1 && node_of(var)->listed);
  frame_remove(var);
}

void release_array(zorimVar* var) { remove_record(var); }

void release_stack(zorimVar* var) { remove_record(var); }

void release_struct(zorimVar* var) {
  if (!var) return;
  if (var->parent) {
    frame_remove(var);
    return;
  }
  if (kv_list* members = var->list) {
    // Taken off the record first: a member's removal must not find itself listed.
    var->list = nullptr;
    for (kv_node* node = members->head; node; node = node->next) {
      if (zorimVar* member = member_of(node)) remove_record(member);
    }
    members->clear();
    delete members;
  }
  struct_block_release(var);
  remove_record(var);
}

zorimVar* listing_struct(zorimVar* var, kv_node** node) {
  if (!var || var->parent || var->type != ZORIM_VAR_FIELD || !var->name) return nullptr;
  zorimCallFrame* frame = frame_of(var);
  const std::string_view name = var->name;
  for (size_t dot = name.find('.'); dot != std::string_view::npos; dot = name.find('.', dot + 1)) {
    zorimVar* owner = frame_find(frame, name.substr(0, dot));
    if (!owner || !is_struct_with_members(owner)) continue;
    if (kv_node* found = owner->list->find_ptr(var)) {
      if (node) *node = found;
      return owner;
    }
  }
  return nullptr;
}

bool is_listed_member(zorimVar* var) { return listing_struct(var, nullptr) != nullptr; }

bool remove_variable(zorimVar* var) {
  if (!var) return false;
  if (var->parent) {
    frame_remove(var);
    return true;
  }
  if (var->type == ZORIM_VAR_STRUCT) {
    release_struct(var);
    return true;
  }
  if (var->type == ZORIM_VAR_FIELD && is_listed_member(var)) return false;
  remove_record(var);
  return true;
}

namespace {
// The structs of a frame from its first one on, released.
[[gnu::noinline]] void release_structs_from(zorimVar* first) {
  std::vector<zorimVar*> structs;
  for (zorimVar* v = first; v; v = v->next) {
    if (is_struct_with_members(v)) structs.push_back(v);
  }
  for (zorimVar* v : structs) release_struct(v);
}
}  // namespace

void release_frame_structs(zorimCallFrame* frame) {
  if (!frame) return;
  // Most frames hold no struct: the list is only made for one that does.
  zorimVar* first = frame->vars;
  while (first && !is_struct_with_members(first)) first = first->next;
  if (first) release_structs_from(first);
}

}  // namespace zorim

extern "C" {

int16_t zorimUnsetVar(zorimInterpreter* interp, const char* name) {
  zorimVar* var = zorim::find_named(interp, name);
  if (!var) return 0;
  if (!var->parent && var->type != ZORIM_VAR_AUTO && var->type != ZORIM_VAR_STRUCT &&
      var->type != ZORIM_VAR_FIELD)
    return 0;
  return zorim::remove_variable(var) ? 1 : 0;
}

int zorimReleaseStruct(zorimInterpreter* interp, const char* name, int16_t complain) {
  zorimVar* var = zorim::find_named(interp, name);
  if (!var) return complain ? 1 : 0;
  if (var->parent) {
    // A link stands for a struct it does not own: it goes alone.
    zorim::frame_remove(var);
    return 0;
  }
  if (!zorim::is_struct_with_members(var)) {
    if (!complain) return 0;
    zorimReportError(interp, zorim::msg::kNotFound, "struct unset", name);
    return 1;
  }
  zorim::release_struct(var);
  return 0;
}

}  // extern "C"
