// Variables: lookups, the low-level writer, constants, field setters and the reference setter `set` uses.
#include "interp/arrays.h"
#include "interp/command_kit.h"
#include "interp/eval_dispatch.h"
#include "interp/eval_internal.h"
#include "interp/eval_words.h"
#include "interp/report.h"
#include "interp/short_moves.h"
#include "interp/messages.h"
#include "interp/value_store.h"
#include "interp/var_payload.h"
#include "interp/var_slots.h"
#include "interp/var_hints.h"
#include "interp/var_store.h"
#include "interp/zorim.h"
#include "platform/heap_block.h"
#include "support/hash_table.h"
#include "support/strsearch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using zorim::assign_text;
using zorim::note_found;
using zorim::var_target;

// The frame a name addresses: "::" (removed) or a level other than -1 mean the global frame.
zorimCallFrame* scope_of(zorimInterpreter* interp, const char*& name, int32_t level) {
  if (std::strncmp(name, "::", 2) == 0) {
    name += 2;
    return zorim::frame_global(interp->callframe);
  }
  return level != -1 ? zorim::frame_global(interp->callframe) : interp->callframe;
}

// A link reads through to its target on every read: its text is a copy of the target's.
// False when the target was unset: the link then reads as not found.
bool refresh_link(zorimVar* var) {
  if (!var->parent) return true;
  if (zorim::var_target_gone(var)) return false;
  zorimVar* target = var_target(var);
  const char* value = target->val;
  if (var->subscript) {
    hash_table* table = target->table;
    value = nullptr;
    if (!table || !table->get(var->subscript, const_cast<char**>(&value))) return false;
  }
  // The link's copy stands while the target's text is the one it was taken from: a large value
  // read through a link over and over is copied once.
  zorim::VarExtra* link = zorim::node_of(var)->extra;
  const zorim::VarNode* source = zorim::node_of(target);
  if (!var->subscript && var->val && link && link->copied_from == source && link->copied_version == source->version &&
      link->copied_val == target->val)
    return true;
  zorim::before_value_change(var);
  assign_text(&var->val, value ? value : "");
  if (!var->subscript && var->val && (link = zorim::extra_of(zorim::node_of(var)))) {
    link->copied_from = source;
    link->copied_version = source->version;
    link->copied_val = target->val;
  }
  return true;
}

}  // namespace

zorimVar* zorim::written_through(zorimInterpreter* interp, zorimVar* var) {
  if (!var->parent) return var;
  if (debug_hooks_armed(interp)) return nullptr;
  zorimVar* r = var;
  // Chains are short; the bound stops a cycle made through a plug-in's direct writes.
  for (int guard = 0; r->parent; r = r->parent) {
    if (r->subscript || r->type != ZORIM_VAR_AUTO || r->is_constant || r->is_pointer || ++guard > 1000) return nullptr;
  }
  return is_plain_record(r) && node_of(r)->listed ? r : nullptr;
}

void zorim::link_written(zorimVar* var) {
  const int32_t size = var_target(var)->size;
  for (zorimVar* r = var; r->parent; r = r->parent) {
    r->changed = 1;
    r->size = size;
  }
}

void zorim::link_catch_up(zorimVar* var) {
  if (var && var->parent) refresh_link(var);
}

bool zorim::link_read(zorimVar* var) { return refresh_link(var); }

namespace {

// Makes a link whose target was unset usable for a write: the target comes back in its own frame,
// or, when that frame is gone, the link becomes a plain variable.
void revive_target(zorimVar* var) { zorim::link_revive(var); }

// The new text is copied before any old one goes: `value` may be the text of a record in the chain
// (a caller copying one variable into a link to it).
bool write_chain(zorimVar* var, const char* value) {
  revive_target(var);
  char* text = nullptr;
  if (!assign_text(&text, value)) return false;
  const auto len = static_cast<int32_t>(std::strlen(text));
  for (zorimVar* p = var->parent; p; p = p->parent) {
    zorim::before_value_change(p);
    if (!assign_text(&p->val, text)) {
      std::free(text);
      return false;
    }
    p->changed = 1;
    p->size = len;
  }
  zorim::before_value_change(var);
  std::free(var->val);
  var->val = text;
  var->changed = 1;
  return true;
}

// A link to one array element stores into the element; an empty value is kept as "{}". An array
// that was unset comes back with that element; when its frame is gone the link turns into a
// plain variable.
bool write_element_link(zorimVar* var, const char* value) {
  if (zorim::var_target_gone(var)) {
    revive_target(var);
    zorimVar* target = var_target(var);
    if (target == var) {
      strfree(&var->subscript);
      var->type = ZORIM_VAR_AUTO;
    } else if (!target->table) {
      zorim::before_value_change(target);
      if (!zorim::make_array(target) || !assign_text(&target->val, "<array>")) return false;
    }
  }
  if (!var->parent) return write_chain(var, value);
  hash_table* table = var_target(var)->table;
  const auto len = static_cast<int32_t>(std::strlen(value));  // before `value` (maybe var->val) goes
  if (!table || !table->set(var->subscript, *value ? value : "{}", 1)) return false;
  zorim::before_value_change(var);
  if (!assign_text(&var->val, value)) return false;
  var->changed = 1;
  var->size = len;
  return true;
}

// A new variable for a name `lookup` has just not found in its scope: pushed without a second search.
int push_unfound(zorimInterpreter* interp, const char* name, const char* value) {
  if (!interp || !name || !*name || !interp->callframe) return 1;
  zorimCallFrame* frame = scope_of(interp, name, -1);
  if (!*name) return 1;
  return zorim::frame_push_value(frame, name, value, std::strlen(value)) ? 0 : 1;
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

// `set name(key) ?value?`: the key loses surrounding double quotes and keeps escaped blanks as blanks.
int set_element(zorimInterpreter* interp, const std::string& array, std::string_view key_text, const char* value,
                int complain) {
  while (!key_text.empty() && key_text.front() == '"') key_text.remove_prefix(1);
  while (!key_text.empty() && key_text.back() == '"') key_text.remove_suffix(1);
  std::string key(key_text);
  for (size_t at = 0; (at = key.find("\\ ", at)) != std::string::npos;) key.erase(at, 1);
  const char* name = array.c_str();
  zorimVar* existing = lookup(interp, name, -1, false);
  if (existing) {
    const int32_t type = var_target(existing)->type;
    if (type != ZORIM_VAR_ARRAY && type != ZORIM_VAR_AUTO) {
      if (complain) zorimReportError(interp, "%s: Variable '%s' can't store an array\r\n", "set", name);
      return 1;
    }
  }
  if (value) {
    const std::string text(value);  // `value` may be the element's old text, which the store replaces
    // An array of its own (no link, no flags to honour) takes the element without a second search.
    if (existing && !existing->parent && existing->type == ZORIM_VAR_ARRAY && existing->table &&
        !existing->is_constant && !existing->is_pointer && !key.empty() &&
        existing->table->set(key.c_str(), text.c_str(), 1)) {
      existing->changed = 1;
      assign_text(zorim::result_field(interp), text.c_str());
      return 0;
    }
    int code = zorimArraySet(interp, name, key.c_str(), text.c_str(), 0, 0, 0);
    assign_text(zorim::result_field(interp), code == 0 ? text.c_str() : "");
    return code;
  }
  char* found = nullptr;
  if (!zorimArrayGet(interp, name, key.c_str(), &found, 0)) {
    if (complain) zorimReportError(interp, "%s: No such array element %s(%s)\r\n", "set", name, key.c_str());
    return 1;
  }
  if (!found) {
    assign_text(zorim::result_field(interp), "");
    zorimReportError(interp, "set: Error in set '%s(%s)'\r\n", name, key.c_str());
    return 1;
  }
  std::string copy(found);  // the table's own text: copied before anything can change the table
  assign_text(zorim::result_field(interp), copy.c_str());
  return 0;
}

// `set name(key) value` from set_from_word, for an element of an array of its own whose key needs
// no cleaning (no quotes, no escaped blank): stored with one search of its table, the value left
// as the result. False, with nothing done, when set_element must run.
// `hint`, when given, stands for the array's name and is brought up to date here (a link is never
// refreshed: the store below takes no link).
bool set_own_element(zorimInterpreter* interp, const char* name, const char* open, const char* value,
                     zorim::VarHint* hint = nullptr) {
  const char* close = std::strchr(open, ')');
  const size_t name_length = static_cast<size_t>(open - name);
  const size_t key_length = close ? static_cast<size_t>(close - open - 1) : 0;
  char buffer[96];
  if (key_length == 0 || name_length + key_length + 2 > sizeof buffer || open[1] == '"' ||
      close[-1] == '"' || std::memchr(open + 1, '\\', key_length))
    return false;
  zorim::move_bytes(buffer, name, name_length);
  buffer[name_length] = 0;
  char* key = buffer + name_length + 1;
  zorim::move_bytes(key, open + 1, key_length);
  key[key_length] = 0;
  zorimVar* array;
  if (hint && zorim::hint_holds(interp, *hint)) {
    array = hint->var;
  } else {
    array = lookup(interp, buffer, -1, false);
    if (hint) note_found(interp, *hint, array);
  }
  if (!array || array->parent || array->type != ZORIM_VAR_ARRAY || !array->table || array->is_constant ||
      array->is_pointer)
    return false;
  // The result first: `value` may be a text the store replaces. A bracket's result handed as the
  // word is the value already.
  if (value == interp->result && !zorim::result_is_lent(interp)) interp->result_kind = 0;
  else zorim::set_result_text(interp, value, std::strlen(value));
  if (!interp->result || !array->table->set(key, interp->result, 1)) return false;
  array->changed = 1;
  return true;
}

}  // namespace

zorimVar* zorim::find_var_again(zorimInterpreter* interp, std::string_view name, VarHint& hint, bool refresh) {
  if (!interp || !interp->callframe || !hint_current(interp, hint)) {
    char small[64];
    std::string large;
    const char* terminated = small;
    if (name.size() < sizeof small) {
      std::memcpy(small, name.data(), name.size());
      small[name.size()] = 0;
    } else {
      large.assign(name);
      terminated = large.c_str();
    }
    zorimVar* var = lookup(interp, terminated, -1, false);
    if (!interp || !interp->callframe) return var;
    note_found(interp, hint, var);
  }
  return hint.var && (!refresh || refresh_link(hint.var)) ? hint.var : nullptr;
}

namespace {
// The longest text `set` writes into a variable's own block rather than taking the word's buffer.
constexpr size_t kShortInPlace = 64;
}  // namespace

bool zorim::set_element_word(zorimInterpreter* interp, const char* name, VarHint& hint, const char* value) {
  const char* open = std::strchr(name, '(');
  return open && interp->callframe && set_own_element(interp, name, open, value, &hint);
}

int zorim::set_from_word(zorimInterpreter* interp, const char* name, char** argv, int k, zorimHandler self,
                         zorimVar* const* found) {
  const char* value = argv[k];
  // The evaluator may hand the result's own block as the word (`set name [cmd]`): a plain record
  // takes it whole; anything else stores a copy, made before the result changes.
  std::string copy;
  auto set_ref = [&] {
    if (interp && value == interp->result && value) {
      copy.assign(value);
      value = copy.c_str();
    }
    return zorimSetVarRef(interp, name, value, 1);
  };
  if (!interp || !name || !interp->callframe) return set_ref();
  if (const char* open = std::strchr(name, '('))
    return set_own_element(interp, name, open, value) ? 0 : set_ref();
  if (self != detail::g_dispatched) return set_ref();
  zorimVar* var = found ? *found : lookup(interp, name, -1, false);
  if (!var) {
    const char* local = name;
    zorimCallFrame* frame = scope_of(interp, local, -1);
    if (!*local || !(var = frame_push_value(frame, local, value, std::strlen(value)))) return set_ref();
    lend_result(interp, var, self);
    return 0;
  }
  if (!is_plain_record(var)) return set_ref();
  // The result is replaced in any case: a loan it holds ends here without a copy (a block it owns
  // is left for the loan below to keep as the spare, unless it is the word itself, taken whole).
  const detail::ResultRoom room = detail::g_result_room;  // result_field forgets it
  if (result_is_lent(interp)) result_field(interp);
  char* taken = interp->result && interp->result == value ? interp->result : nullptr;
  if (taken) {
    interp->result = nullptr;
    forget_result_room();
  }
  VarNode* node = node_of(var);
  char* old = var->val;
  // The block's size as recorded while the record still holds it (0: not known).
  const size_t recorded = old && node->text_block == old ? node->text_capacity : 0;
  before_value_change(var);
  char* text = nullptr;
  size_t length = 0;
  size_t capacity = 0;
  if (taken) {
    var->val = taken;
    length = std::strlen(taken);
    capacity = room.block == taken && room.interp == interp ? room.room : zplat::heap_block_size(taken);
    // The next bracket's empty result.
    keep_spare_block(old, recorded);
  } else if (recorded && (length = std::strlen(value)) < recorded && length <= kShortInPlace) {
    // A short text goes into the record's own block: nothing to measure or exchange.
    std::memmove(old, value, length + 1);  // the word may be the record's own text
    capacity = recorded;
  } else if (WordList::exchange(argv, k, old, old ? zplat::heap_block_size(old) : 0, text, length, capacity)) {
    var->val = text;  // the word's own buffer: the one copy was the word's assembly
  } else {
    length = std::strlen(value);
    if (!store_text(&var->val, value, length)) return zorimSetVarRef(interp, name, value, 1);
    capacity = zplat::heap_block_size(var->val);
  }
  if (node->extra) node->extra->stored_val = nullptr;
  record_text(node, length, capacity);
  var->size = static_cast<int32_t>(length);
  var->changed = 1;
  lend_result(interp, var, self);
  return 0;
}

extern "C" {

zorimVar* zorimGetVar(zorimInterpreter* interp, const char* name, int32_t level) {
  return lookup(interp, name, level, true);
}

zorimVar* zorimGetVarGlob(zorimInterpreter* interp, const char* pattern, int nocase, int32_t level) {
  if (!interp || !pattern) return nullptr;
  if (!interp->callframe) {
    zorimReportError(interp, "getVarGlob: NULL callframe\r\n");
    return nullptr;
  }
  zorimCallFrame* frame = scope_of(interp, pattern, level);
  for (zorimVar* var = frame->vars; var; var = var->next) {
    if (var->name && wildcard_match(var->name, pattern, nocase) && refresh_link(var)) return var;
  }
  return nullptr;
}

namespace {

// set_var's write of `var`, the record `name` found in `frame` (null: none).
int set_found(zorimInterpreter* interp, zorimCallFrame* frame, const char* name, zorimVar* var, const char* value) {
  if (!var) return zorim::frame_push_value(frame, name, value, std::strlen(value)) ? 0 : 1;
  if (zorim::is_plain_record(var)) {
    // Written in the record's own block where it fits; this writer leaves `size` as it was.
    const int32_t size = var->size;
    if (zorim::write_plain_value(var, value, std::strlen(value))) {
      var->size = size;
      return 0;
    }
  }
  if (!var->subscript) revive_target(var);
  const int32_t type = var_target(var)->type;
  if (var->subscript && var->parent) return write_element_link(var, value) ? 0 : 1;
  if (var->type == ZORIM_VAR_AUTO && type == ZORIM_VAR_AUTO) return write_chain(var, value) ? 0 : 1;
  const int32_t shown = type == ZORIM_VAR_AUTO ? var->type : type;
  if (shown == ZORIM_VAR_DICTIONARY) {
    zorimReportError(interp, "set_var: Can't assign to '%s' (type %s)\r\n", name, zorimTypeName(shown));
  } else {
    zorimReportError(interp, "set_var: Bad variable type '%s' (type %s)\r\n", name, zorimTypeName(shown));
  }
  return 1;
}

}  // namespace

int set_var(zorimInterpreter* interp, const char* name, const char* value, int32_t /*level*/) {
  if (!interp || !name || !*name || !interp->callframe) return 1;
  if (!value) value = "";
  zorimCallFrame* frame = scope_of(interp, name, -1);
  if (!*name) return 1;
  return set_found(interp, frame, name, zorim::frame_find(frame, name), value);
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
  zorim::before_value_change(var);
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

// A link to an element passes its text on to the element (as `set` stores it), never over the
// array's own "<array>"; every record of a chain takes the new length.
void zorimPropagateValue(zorimVar* var) {
  if (!var) return;
  const auto len = static_cast<int32_t>(var->val ? std::strlen(var->val) : 0);
  if (var->subscript && var->parent) {
    zorimVar* target = var_target(var);
    if (!zorim::var_target_gone(var) && target->table)
      target->table->set(var->subscript, var->val && *var->val ? var->val : "{}", 1);
    target->changed = 1;
  } else {
    for (zorimVar* p = var->parent; p; p = p->parent) {
      if (p != var) {
        zorim::before_value_change(p);
        assign_text(&p->val, var->val);
      }
      p->changed = 1;
      p->size = len;
    }
  }
  var->size = len;
  var->changed = 1;
  if (zorim::VarExtra* extra = zorim::node_of(var)->extra) extra->copied_from = nullptr;
  zorim::node_of(var)->text_block = nullptr;  // written from outside the store
  zorim::node_of(var)->version = zorim::new_version();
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
      ZORIM_COMPLAIN(zorim::msg::kSyntaxError, "set", name);
      return 1;
    }
    return set_element(interp, std::string(name, open), std::string_view(open + 1, close - open - 1), value,
                       complain);
  }
  zorimVar* var = lookup(interp, name, -1, false);
  if (!value) {
    if (var && refresh_link(var)) {
      zorimVar* target = zorim::value_holder(var);
      const char* text = "";
      if (target->type == ZORIM_VAR_AUTO && !target->is_pointer) text = var->val ? var->val : "";
      else if (target->type == ZORIM_VAR_STRUCT) text = "<struct>";
      if (target->type == ZORIM_VAR_FIELD) {
        const std::string member = zorim::member_text(interp, name);
        assign_text(zorim::result_field(interp), member.c_str());
      } else if (target->type == ZORIM_VAR_DICTIONARY) {
        char* dict = zorimDictToList(interp, var);
        assign_text(zorim::result_field(interp), dict ? dict : "");
        std::free(dict);
      } else {
        assign_text(zorim::result_field(interp), text);
      }
      return 0;
    }
    ZORIM_COMPLAIN(zorim::msg::kVariableNotFound, "set", name);
    assign_text(zorim::result_field(interp), "");
    return 1;
  }
  if (var) {
    if (!var->subscript) revive_target(var);
    zorimVar* target = var_target(var);
    if (target->type == ZORIM_VAR_DICTIONARY && !target->is_constant) {
      // The dictionary's owner turns into a plain variable; a link never frees it on its own.
      zorim::release_var_payload(target);
      target->type = ZORIM_VAR_AUTO;
      strfree(&target->subscript);
      if (var->type == ZORIM_VAR_DICTIONARY) var->type = ZORIM_VAR_AUTO;
    }
    if (var->subscript && var->parent) {
      if (!write_element_link(var, value)) return 1;
      return 0;
    }
    if (target->type == ZORIM_VAR_AUTO && !target->is_pointer && !target->is_constant &&
        var->type == ZORIM_VAR_AUTO && !var->is_constant) {
      if (!write_chain(var, value)) return 1;
      // `value` may have been one of the texts the write replaced: the stored copy stands for it.
      var->size = static_cast<int32_t>(std::strlen(var->val));
      assign_text(zorim::result_field(interp), var->val);
      return 0;
    }
    const zorimVar* shown = var->is_constant || var->type != ZORIM_VAR_AUTO ? var : target;
    ZORIM_COMPLAIN(zorim::msg::kTypeNotHandled, "set",
                   shown->is_constant ? "const" : zorimTypeName(shown->type), name);
    return 1;
  }
  if (push_unfound(interp, name, value) != 0) {
    ZORIM_COMPLAIN("%s: Unexpected error\r\n", "set");
    return 1;
  }
  assign_text(zorim::result_field(interp), value);
  return 0;
#undef ZORIM_COMPLAIN
}

}  // extern "C"

int zorim::set_var_named(zorimInterpreter* interp, zorimCallFrame* frame, const VarName* name, const char* value) {
  if (!interp || !frame || !name) return 1;
  if (!value) value = "";
  return set_found(interp, frame, name->text, slot_find_in(node_of(frame), name), value);
}
