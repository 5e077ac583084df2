// Words made of several adjacent tokens (`"x$i,"`, `a($i)`, `v$i`) in a planned command: each
// token's piece is found as the token path finds it and added to the word in place, with no
// tokenising and, for a literal or a plain `$name` found before, no lookup by name.
#pragma once

#include "interp/eval_dispatch.h"
#include "interp/eval_internal.h"
#include "interp/eval_words.h"
#include "interp/value_store.h"
#include "interp/var_hints.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zorim {

// Adds `piece`, a token written right after the last word's last token, to that word's plan.
inline void join_piece(PlannedWord& word, const PlannedWord& piece, std::vector<PlannedWord>& joined) {
  if (!word.pieces) {
    joined.push_back(word);
    word.literal = static_cast<uint32_t>(joined.size() - 1);
    word.pieces = 1;
    word.type = PT_VAR;  // no literal: the word is made at each run
    word.plain_var = false;
  }
  joined.push_back(piece);
  ++word.pieces;
}

// Assembles a joined word of `count` pieces as the next word of `words`. `slow(token, piece)` gives
// a piece as the token path does (running code, reporting errors); false when the evaluation ends.
template <typename Slow>
bool join_word(zorimInterpreter* interp, const char* text, const PlannedWord* pieces, uint32_t count,
               TokenHint* hints, WordList& words, Slow&& slow) {
  for (uint32_t p = 0; p < count; ++p) {
    const PlannedWord& w = pieces[p];
    std::string_view piece;
    if (w.type <= PT_STR) {
      piece = std::string_view(text + w.start, w.length);
    } else if (zorimVar* var = w.plain_var && hint_holds(interp, hints[w.token].var) ? hints[w.token].var.var : nullptr;
               var && var->type != ZORIM_VAR_FIELD && var->type != ZORIM_VAR_DICTIONARY) {
      if (var->val) piece = std::string_view(var->val, value_length(var));
    } else if (!slow(w.token, piece)) {
      return false;
    }
    if (p == 0) words.start(piece);
    else words.append(piece);
  }
  return true;
}

// Whether every piece of a joined word is a literal or a plain `$name`.
inline bool plain_pieces(const PlannedWord* pieces, uint32_t count) {
  for (uint32_t p = 0; p < count; ++p)
    if (pieces[p].type > PT_STR && !pieces[p].plain_var) return false;
  return true;
}

// The first piece of a joined word that is not an empty literal (a quoted word starts with one).
inline uint32_t own_piece(const PlannedWord* pieces, uint32_t count) {
  uint32_t at = 0;
  while (at < count && pieces[at].type <= PT_STR && pieces[at].length == 0) ++at;
  return at;
}

// Whether a planned command is `set name "$name..."`: its joined value starts with the variable it
// sets, and its other pieces are literals and plain `$name`s (no code runs while they are read).
inline bool sets_own_extension(const char* text, const std::vector<PlannedWord>& words,
                               const std::vector<PlannedWord>& joined, const char* literals) {
  if (words.size() != 3 || words[0].type > PT_STR || words[1].type > PT_STR || !words[2].pieces) return false;
  if (std::strcmp(literals + words[0].literal, "set") != 0) return false;
  const PlannedWord* pieces = joined.data() + words[2].literal;
  const uint32_t at = own_piece(pieces, words[2].pieces);
  if (at >= words[2].pieces || !pieces[at].plain_var ||
      std::string_view(text + pieces[at].start, pieces[at].length) !=
          std::string_view(literals + words[1].literal, words[1].length))
    return false;
  for (uint32_t p = at + 1; p < words[2].pieces; ++p)
    if (pieces[p].type > PT_STR && !pieces[p].plain_var) return false;
  return true;
}

// Runs a command sets_own_extension accepted as the `set` handler would, adding the pieces after
// the first to the variable's text where it stands instead of copying the whole text into a new
// word: true with the outcome; false (nothing done) when the command must run as planned.
bool extend_in_place(zorimInterpreter* interp, const Program& program, PlannedCommand& command, Outcome& outcome);

}  // namespace zorim
