// What the evaluator knows of the words of the command it is dispatching, for the handler and its
// quick answer: the interned name and keep-slot of each literal word (a handler finds the variable
// such a word names through its frame slot, and keeps facts of the word's text on it), and the
// record each plain `$name` word was copied from.
#pragma once

#include "interp/var_hints.h"
#include "interp/var_slots.h"
#include "interp/zorim.h"

#include <cstdint>

namespace zorim {

struct WordKeep;  // eval_internal.h

struct WordFacts {
  static constexpr int kWords = 4;
  char** argv = nullptr;                   // the words these belong to; null while no dispatch set them
  const VarName* const* names = nullptr;   // kWords of them: a literal word's name (null: none)
  WordKeep* const* keeps = nullptr;        // kWords of them: a literal word's keep-slot (null: none)
  unsigned sourced = 0;                    // bit k: sources[k] tells where word k was copied from
  WordSource sources[kWords];
};
namespace detail {
inline WordFacts g_word_facts;
}
// Drops the facts: the words they describe are gone, or another command's are about to come.
inline void forget_word_facts() { detail::g_word_facts.argv = nullptr; }

// The interned name of literal word `index` of the command being dispatched with `argv` (null:
// none).
inline const VarName* word_name(char** argv, int index) {
  const WordFacts& f = detail::g_word_facts;
  return f.argv == argv && argv && f.names && index >= 0 && index < WordFacts::kWords ? f.names[index] : nullptr;
}
// zorimGetVar(interp, argv[index], -1), through the word's slot when it has one.
inline zorimVar* word_var(zorimInterpreter* interp, char** argv, int index) {
  const VarName* name = word_name(argv, index);
  if (name && interp && interp->callframe) return slot_var(interp, name);
  return zorimGetVar(interp, argv[index], -1);
}
// word_var for a writer that goes through a link to its target (see written_through): a link is
// found as it stands, its copy not taken again and its target maybe gone.
inline zorimVar* word_var_unread(zorimInterpreter* interp, char** argv, int index) {
  const VarName* name = word_name(argv, index);
  if (name && interp && interp->callframe) return slot_find(interp, name);
  VarHint once;
  return find_var_again(interp, argv[index], once, false);
}
// The record literal word `index` finds in the current frame, links not followed, into `found`
// (null: none): true when the word has a slot to find it through, false (nothing searched) otherwise.
inline bool word_slot(zorimInterpreter* interp, char** argv, int index, zorimVar*& found) {
  const VarName* name = word_name(argv, index);
  if (!name || !interp || !interp->callframe) return false;
  found = slot_find(interp, name);
  return true;
}
// The keep-slot of literal word `index` of the command being dispatched with `argv`, or null. A
// handler takes the slots it wants before it runs any script: a nested dispatch replaces them.
inline WordKeep* word_keep(char** argv, int index) {
  const WordFacts& f = detail::g_word_facts;
  return f.argv == argv && argv && f.keeps && index >= 0 && index < WordFacts::kWords ? f.keeps[index] : nullptr;
}
// The record whose current text argv[index] is (for a dictionary: its table's text), when the
// evaluator copied the word from a plain `$name` and nothing changed the record since; else null.
inline zorimVar* word_record(char** argv, int index) {
  const WordFacts& f = detail::g_word_facts;
  if (f.argv != argv || !argv || index < 0 || index >= WordFacts::kWords || !(f.sourced & (1u << index)))
    return nullptr;
  return word_source_current(f.sources[index]) ? f.sources[index].var : nullptr;
}

}  // namespace zorim
