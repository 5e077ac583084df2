// What a command's quick answer is given (see QuickAnswer in commands_table.h): the words of the
// planned command the executor is running, each with what planning and the frame slots know of
// it, and a memo the answer keeps at that command from one run to the next.
#pragma once

#include "interp/var_slots.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorim {

struct QuickWord {
  const char* text = nullptr;  // terminated
  uint32_t length = 0;
  bool has_number = false;  // a literal short plain decimal, read at planning
  int64_t number = 0;
  const VarName* name = nullptr;  // a literal word that may name a variable: its slot name
  zorimVar* var = nullptr;        // a `$name` word: the plain record (no link) whose own text `text` is
  std::string_view view() const { return {text, length}; }
};

// What a quick answer keeps at one command of a planned script while the command's word keeps its
// handler (it is zeroed when the handler changes): records it found and what they stood at.
struct QuickMemo {
  static constexpr size_t kWords = 6;
  uint64_t words[kWords] = {};
};

struct QuickCall {
  zorimInterpreter* interp;
  int argc;
  const QuickWord* words;  // argc of them
  QuickMemo& memo;
  int code = ZORIM_OK;  // the handler's code, when the answer did its effect
};

// The record literal word `k` names in the current frame through its slot (links not followed),
// or null: none, or a word with no slot name.
inline zorimVar* quick_named(const QuickCall& call, int k) {
  const VarName* name = call.words[k].name;
  return name && call.interp->callframe ? slot_find(call.interp, name) : nullptr;
}

}  // namespace zorim
