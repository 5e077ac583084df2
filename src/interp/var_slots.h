// Variable slots: a script's fixed names interned once when it is planned, and each frame's slots,
// where a name finds the record it found last in that frame without a search. A procedure body's
// locals (its parameters bound at the call, every other name on its first read or write) are
// read and written through their frame's slots, as compiled locals are.
#pragma once

#include "interp/var_store.h"
#include "interp/zorim.h"

#include <cstdint>
#include <string_view>

namespace zorim {

// A variable name as the plans know it: one record per distinct text, kept for the process.
struct VarName {
  uint32_t slot = 0;    // the frame slot that holds this name's record (see FrameSlots)
  uint32_t length = 0;  // of the text
  const char* text = nullptr;
};

// The interned name for `text` when a plain lookup takes it as it stands in the current frame
// (not empty, no "::" in front, no "(", at most kLongestSlotName bytes); else null.
const VarName* var_name(std::string_view text);
inline constexpr size_t kLongestSlotName = 64;

// The record `name` finds in the current frame, links not followed (null: none). A slot stands
// while its record keeps the listing it was found in and nothing came in front of it.
zorimVar* slot_fill(FrameNode* frame, FrameSlot& slot, const VarName* name);
[[gnu::always_inline]] inline zorimVar* slot_find_in(FrameNode* frame, const VarName* name) {
  FrameSlot& slot = frame->slots[name->slot & (FrameNode::kSlots - 1)];
  if (slot.name == name && slot.shadow == frame->shadow && node_of(slot.var)->listing_stamp == slot.stamp) [[likely]]
    return slot.var;
  return slot_fill(frame, slot, name);
}
[[gnu::always_inline]] inline zorimVar* slot_find(const zorimInterpreter* interp, const VarName* name) {
  return slot_find_in(node_of(interp->callframe), name);
}
// zorimGetVar(interp, name, -1) through the slots: a link's copy of its target's text is brought
// up to date, and a link whose target is gone finds nothing.
zorimVar* slot_read_link(zorimVar* var);
[[gnu::always_inline]] inline zorimVar* slot_var(const zorimInterpreter* interp, const VarName* name) {
  zorimVar* var = slot_find(interp, name);
  return var && var->parent ? slot_read_link(var) : var;
}
// Puts a record just listed in the current frame under `name` into its slot.
inline void slot_note(const zorimInterpreter* interp, const VarName* name, zorimVar* var) {
  FrameNode* frame = node_of(interp->callframe);
  frame->slots[name->slot & (FrameNode::kSlots - 1)] = {name, var, node_of(var)->listing_stamp, frame->shadow};
}

}  // namespace zorim
