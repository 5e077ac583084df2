// Lookup hints: what a script's fixed `$name` was last found as, kept beside the token so that a
// command run again finds its variables without searching the frame.
#pragma once

#include "interp/var_store.h"
#include "interp/zorim.h"
#include "support/hash_table.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace zorim {

// The record a fixed name (a script's `$name`) was last found as, for the frame it was looked up
// from. A record found holds while it keeps the listing it was found in (its stamp) and no record
// came in front of one of the same name; a name not found holds while no frame listing changed.
// So creating and unsetting other variables leaves a found `$i` as it is.
struct VarHint {
  const zorimCallFrame* frame = nullptr;
  uint64_t epoch = 0;
  zorimVar* var = nullptr;  // null: the name was not there
  uint64_t stamp = 0;       // the record's listing stamp when found
  uint64_t shadow = 0;      // frame_shadow_epoch() when found
  // A procedure parameter: the definition whose parameters it was found among and its place
  // there, so a new frame of the same definition finds it without comparing names.
  uint64_t slot_shape = 0;
  int slot = 0;
};
// Whether the hint still names what a search from the current frame would find (a link's text
// is not refreshed by this).
[[gnu::always_inline]] inline bool hint_current(const zorimInterpreter* interp, const VarHint& hint) {
  if (!interp || !hint.frame || hint.frame != interp->callframe) return false;
  if (!hint.var) return hint.epoch == frame_listing_epoch();
  // Records live in slabs that are never given back, so a released record's stamp can be read:
  // it is 0 or a later listing's.
  return reinterpret_cast<const VarNode*>(hint.var)->listing_stamp == hint.stamp &&
         hint.shadow == frame_shadow_epoch();
}
// The hint of a name a search from the current frame found as `var` (null: not there).
[[gnu::always_inline]] inline void note_found(const zorimInterpreter* interp, VarHint& hint, zorimVar* var) {
  hint.frame = interp->callframe;
  hint.epoch = frame_listing_epoch();
  hint.var = var;
  hint.stamp = var ? reinterpret_cast<const VarNode*>(var)->listing_stamp : 0;
  hint.shadow = frame_shadow_epoch();
}
// zorimGetVar(interp, name, -1) through the hint, which is brought up to date when it no longer
// holds. `refresh` false: a link is found as it stands, its copy not taken again, its target maybe gone.
zorimVar* find_var_again(zorimInterpreter* interp, std::string_view name, VarHint& hint, bool refresh = true);
// A plain record that still holds needs no refresh: only links read through to a target.
[[gnu::always_inline]] inline bool hint_holds(const zorimInterpreter* interp, const VarHint& hint) {
  return hint.var && hint_current(interp, hint) && !hint.var->parent;
}

// The plain record whose text a `$name` word through the hint reads without a lookup: the hint's
// own plain record, or the target a plain scalar link reads through to (see written_through), so a
// read through a link neither copies the target's text into the link nor loses the target's list
// index; else null.
[[gnu::always_inline]] inline zorimVar* held_record(zorimInterpreter* interp, const VarHint& hint) {
  if (hint_holds(interp, hint)) return hint.var;
  return hint.var && hint_current(interp, hint) ? written_through(interp, hint.var) : nullptr;
}

// The parameter record `name` finds in the current frame through the parameters its procedure call
// gave it (see FrameNode::params), with `hint` told its place; null when the parameters do not tell.
// `known`: the hint's place is the one to try (the same definition puts the same name there).
[[gnu::always_inline]] inline zorimVar* param_slot(const zorimInterpreter* interp, std::string_view name, VarHint& hint,
                                                   bool known) {
  const FrameNode* frame = reinterpret_cast<const FrameNode*>(interp->callframe);
  const uint32_t count = frame->param_count;
  if (!frame->param_shape || frame->listed != count) return nullptr;
  for (uint32_t i = 0; i < count; ++i)
    if (reinterpret_cast<const VarNode*>(frame->params[i])->listing_stamp != frame->param_stamps[i]) return nullptr;
  // Every record is the one bound, so the frame lists only the parameters.
  uint32_t at;
  if (known) {
    at = static_cast<uint32_t>(hint.slot);
  } else {
    at = count;
    for (uint32_t i = 0; i < count; ++i) {
      const VarNode* node = reinterpret_cast<const VarNode*>(frame->params[i]);
      if (node->name_length != name.size() || std::memcmp(node->rec.name, name.data(), name.size()) != 0) continue;
      if (at < count) return nullptr;  // two of one name: the newer is found
      at = i;
    }
    if (at == count) return nullptr;
    hint.slot_shape = frame->param_shape;
    hint.slot = static_cast<int>(at);
  }
  zorimVar* found = frame->params[at];
  if (found->parent) return nullptr;
  // The hint holds from here on for the other readers of this frame (see hint_holds).
  note_found(interp, hint, found);
  return found;
}

// `refresh` false: as find_var_again takes it.
[[gnu::always_inline]] inline zorimVar* find_var(zorimInterpreter* interp, std::string_view name, VarHint& hint,
                                                 bool refresh = true) {
  // A parameter found before by place: the frame's own record there, whatever frame of the
  // definition is current.
  if (hint.slot_shape && interp->callframe &&
      hint.slot_shape == reinterpret_cast<const FrameNode*>(interp->callframe)->param_shape &&
      static_cast<uint32_t>(hint.slot) < reinterpret_cast<const FrameNode*>(interp->callframe)->param_count)
    if (zorimVar* var = param_slot(interp, name, hint, true)) [[likely]] return var;
  if (hint_holds(interp, hint)) [[likely]] return hint.var;
  if (interp && interp->callframe)
    if (zorimVar* var = param_slot(interp, name, hint, false)) return var;
  return find_var_again(interp, name, hint, refresh);
}

// The record a plain `$name` word's text was copied from, with what its value stood at then: the
// word is that record's current text while the record is still listed (same stamp), its version
// unchanged and, for a dictionary, its table the same at the same table version.
struct WordSource {
  zorimVar* var;
  uint64_t stamp;
  uint64_t version;
  const hash_table* table;  // a dictionary's table; null for any other record
  uint64_t table_version;
  int32_t type;
};
inline WordSource word_source_of(zorimVar* var) {
  const VarNode* node = node_of(var);
  const bool dictionary = var->type == ZORIM_VAR_DICTIONARY && var->table;
  return {var, node->listing_stamp, node->version, dictionary ? var->table : nullptr,
          dictionary ? var->table->version() : 0, var->type};
}
inline bool word_source_current(const WordSource& s) {
  const VarNode* node = node_of(s.var);
  if (node->listing_stamp != s.stamp || node->version != s.version || s.var->type != s.type) return false;
  if (!s.table) return s.type != ZORIM_VAR_DICTIONARY;
  return s.var->table == s.table && s.table->version() == s.table_version;
}

}  // namespace zorim
