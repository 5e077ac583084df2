// What a command's quick answer is given (see QuickAnswer in commands_table.h): the words of the
// planned command the executor is running, each with what planning and the frame slots know of
// it, and a memo the answer keeps at that command from one run to the next.
#pragma once

#include "interp/value_store.h"
#include "interp/var_slots.h"
#include "interp/zorim.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

namespace zorim {

struct WordKeep;  // eval_internal.h

// A piece of a joined word given by its head (see QuickWord::head).
struct QuickPiece {
  const char* text = nullptr;  // a literal: the plan's own text, kept while the script lives (not terminated)
  uint32_t length = 0;
  zorimVar* var = nullptr;  // a `$name`: the plain record (no link) whose text it is
};

struct QuickWord {
  const char* text = nullptr;  // terminated
  uint32_t length = 0;
  bool has_number = false;  // a literal short plain decimal, read at planning
  int64_t number = 0;
  const VarName* name = nullptr;  // a literal word that may name a variable: its slot name
  // The word names an element, `name(key)`: `name` is the array's, the key is what `text` holds
  // between its first "(" and its last ")".
  bool element = false;
  WordKeep* keep = nullptr;       // a literal word's keep-slot (see word_keep)
  // A `$name` word: the plain record (no link) whose own text `text` is. To an answer registered as
  // taking records (see answer_quickly), a `$name` word of a dictionary record (no link) comes as
  // that record with a null `text`: its text is not made.
  zorimVar* var = nullptr;
  // A `$name` word given as its record (`var`) from the current frame: the name it reads through, by which a bound answer
  // may find its record again in whatever frame it runs (see QuickCall::any_frame).
  const VarName* source = nullptr;
  // A joined word `$name...` given by its head: the word is the plain record `head`'s whole text as
  // it stands, then `text`. Offered so only to an answer that took such words at this command (see
  // QuickCall::take_heads), with nothing run since the word was read; when it declines, it is
  // offered the whole text next.
  zorimVar* head = nullptr;
  // With `head`: the pieces after it, when there are at most kQuickPieces (else none): what an
  // answer may bind instead of the gathered rest.
  static constexpr uint32_t kQuickPieces = 2;
  const QuickPiece* pieces = nullptr;
  uint32_t piece_count = 0;
  // A bracket whose script is one command answered by a pure bound answer (see
  // QuickCall::bind_pure), as the command's bound runs will read it again (see BracketWord): an
  // answer may bind the word so, reading it then with bracket_text. The command's other `$name`
  // words then come with their records too.
  uint8_t bracket = 0;
  std::string_view view() const { return {text, length}; }
};

// Where a bound run finds a bracket word (see QuickWord::bracket): the result, which the command's
// last bracket leaves, or a copy of the first of two brackets' result, held while the second ran.
enum BracketWord : uint8_t { kNoBracket = 0, kBracketResult = 1, kBracketHeld = 2 };
namespace detail {
// The held first bracket's result, set for the length of a bound answer's run.
inline const char* g_held_bracket = nullptr;
}
namespace detail {
// Whether the bound run going on is in the frame where its program last bound, that frame's and
// the global frame's listings as they stood: the records its memos keep are then the ones their
// names find (see bound_record).
inline bool g_bound_here = true;
}
// A bracket word's text in a bound run, `kind` as the quick word gave it; null when none stands.
inline const char* bracket_text(const zorimInterpreter* interp, uint8_t kind) {
  return kind == kBracketHeld ? detail::g_held_bracket : interp->result;
}

// What a quick answer keeps at one command of a planned script while the command's word keeps its
// handler (it is zeroed when the handler changes): records it found and what they stood at.
struct QuickMemo {
  alignas(8) unsigned char bytes[64] = {};
  bool takes_heads = false;  // see QuickCall::take_heads
};

// Runs a command again from what its quick answer kept in the memo alone, in a later run of its
// planned script in the same frame, while no record of that frame or the global frame was listed
// or unset and the command table did not change since the answer bound it (see QuickCall::bind):
// the records are the ones its words name. A memo that keeps names instead of records (see
// QuickCall::any_frame) runs in any frame, while the command table stands. Anything else may have changed (a record's type, flags, link or text):
// it checks what it relies on. True with the handler's code when it did the handler's whole
// effect, as the quick answer does; false, with nothing changed, when the memo no longer serves
// (the handler then runs).
using BoundAnswer = bool (*)(zorimInterpreter* interp, QuickMemo& memo, int& code);

struct QuickCall {
  zorimInterpreter* interp;
  int argc;
  // argc of them: the planned command's own list, whose literals' entries stay as they are
  // while the memo lives (an answer may keep a pointer to them there).
  const QuickWord* words;
  QuickMemo& memo;
  int code = ZORIM_OK;  // the handler's code, when the answer did its effect
  BoundAnswer bound = nullptr;
  bool pure = false;  // see bind_pure
  bool anywhere = false;  // see any_frame
  // After a successful answer: the memo now holds all `bound` needs to run the command again.
  // Only an answer that lists, unsets and retypes no record binds; one that runs scripts binds only
  // when every word is a literal, and runs again with them as its words (see FrameWords).
  void bind(BoundAnswer run) { bound = run; }
  // bind() for a bound answer that changes nothing but the result and always answers ZORIM_OK
  // when it answers: a bracket of such a command may run it as the bracket's result (see
  // QuickWord::bracket).
  void bind_pure(BoundAnswer run) {
    bound = run;
    pure = true;
  }
  // With bind(): the memo keeps no record but literals, brackets and the names of `$name` words
  // and literal names (QuickWord::source, QuickWord::name), whose records the bound answer finds
  // again at each run (bound_named): it may run in any frame, as a procedure's body runs in a new
  // frame at each call, and it checks nothing of a record it did not find in the current frame.
  void any_frame() { anywhere = true; }
  // From now on at this command, a joined word whose head is a long text may be given by its head
  // (see QuickWord::head): for an answer that adds the rest to that record where it stands.
  void take_heads() { memo.takes_heads = true; }
};

// The memo as the family's own record of it.
template <typename T>
T& memo_as(QuickMemo& memo) {
  static_assert(sizeof(T) <= sizeof(QuickMemo) && alignof(T) <= alignof(QuickMemo), "a memo fits its place");
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "a memo holds plain facts");
  return *std::launder(reinterpret_cast<T*>(memo.bytes));
}

// The record literal word `k` names in the current frame through its slot (links not followed),
// or null: none, or a word with no slot name.
inline zorimVar* quick_named(const QuickCall& call, int k) {
  const VarName* name = call.words[k].name;
  return name && !call.words[k].element && call.interp->callframe ? slot_find(call.interp, name) : nullptr;
}
// The record a bound answer reads now, from `last`, the record it kept: when it keeps the record's
// name too (see QuickCall::any_frame) and runs elsewhere than where its program bound, what the
// name finds in the current frame (null: none; links not followed); else `last`. `checked` (the
// record's number checked this round, see core_round) turns false for a record found by its name.
[[gnu::always_inline]] inline zorimVar* bound_found(const zorimInterpreter* interp, zorimVar* last,
                                                   const VarName* name, bool& checked) {
  if (!name || detail::g_bound_here) return last;
  checked = false;
  return interp->callframe ? slot_find(interp, name) : nullptr;
}
// bound_found for a plain record of its own (no link, another type), else null.
[[gnu::always_inline]] inline zorimVar* bound_record(const zorimInterpreter* interp, zorimVar* last,
                                                    const VarName* name, bool& checked) {
  zorimVar* var = bound_found(interp, last, name, checked);
  return var && !var->parent && var->type == ZORIM_VAR_AUTO ? var : nullptr;
}
// Whether a bound answer (see QuickCall::bind) may find word `w` again on each run: a literal (the
// plan's own text, kept while the script lives), a plain record's own text as it stands, or a
// bracket's result (see QuickWord::bracket). A gathered text is none of these.
inline bool word_binds(const QuickWord& w) { return w.bracket || w.var || w.keep; }
// Up to kWords such words, as a bound answer keeps them.
template <size_t kWords>
struct BoundWords {
  const void* at[kWords];
  union {
    uint64_t length;      // a literal's
    const VarName* name;  // a record's, by which it is found again (see QuickCall::any_frame)
  } aux[kWords];
  uint8_t kind[kWords];   // 0: a literal; 1: a record; else 1 + the bracket's BracketWord
  uint8_t count = 0;      // the words taken
  bool anywhere = true;   // every record taken keeps its name: they are found in any frame

  // Takes word `w` as the next: false when it cannot be read again so (see word_binds).
  bool take(const QuickWord& w) {
    at[count] = w.var ? static_cast<const void*>(w.var) : w.text;
    if (w.var) {
      aux[count].name = w.source;
      anywhere = anywhere && w.source;
    } else {
      aux[count].length = w.length;
    }
    kind[count++] = static_cast<uint8_t>(w.bracket ? 1 + w.bracket : w.var ? 1 : 0);
    return word_binds(w);
  }
  // The k-th word's text now (terminated); false when its record is no longer a plain record's
  // own text, or no bracket result stands.
  bool read(const zorimInterpreter* interp, size_t k, std::string_view& text) const {
    if (kind[k] == 0) {
      text = std::string_view(static_cast<const char*>(at[k]), aux[k].length);
      return true;
    }
    if (kind[k] == 1) {
      bool checked = false;
      zorimVar* var = bound_record(interp, static_cast<zorimVar*>(const_cast<void*>(at[k])), aux[k].name, checked);
      return var && bound_record_text(var, text);
    }
    const char* t = bracket_text(interp, static_cast<uint8_t>(kind[k] - 1));
    if (!t) return false;
    text = t;
    return true;
  }
};

// For a word that names an element: the array record its name finds in the current frame (links not
// followed; null: none) and the key.
inline zorimVar* quick_element(const QuickCall& call, int k, std::string_view& key) {
  const QuickWord& w = call.words[k];
  if (!w.element || !call.interp->callframe) return nullptr;
  key = std::string_view(w.text + w.name->length + 1, w.length - w.name->length - 2);
  return slot_find(call.interp, w.name);
}

}  // namespace zorim
